#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli2/OptionValue.h"
#include "cli2/OptionValueType.h"

namespace Nuvora {
namespace CLI_v2 {

/// One option definition, written as a JSON object:
///
///   {"names": ["j", "num-threads"], "description": "Number of threads.",
///    "type": "unsigned int", "default": 0}
///
/// Keys: "names" (required; a string or an array of strings), "names.hidden"
/// (further names, parsed but never shown), "description" (required; a string
/// or an array of strings joined without separator), "type" (a name of
/// OptionValueTypeNames, any case; absent: a BOOL switch), "default",
/// "choices" (values the default must be among; the command line is not
/// checked against them), "choices.hidden" and "hidden" (booleans for help).
/// Other keys are ignored.
class Option {
public:
    Option(std::string text) : text_{std::move(text)} {}

    /// A definition whose default is `defaultValue`, whatever the text says.
    Option(std::string text, OptionValue defaultValue)
        : text_{std::move(text)}, defaultValue_{std::move(defaultValue)}
    {
    }

    const std::string& Text() const { return text_; }
    const std::optional<OptionValue>& DefaultValue() const { return defaultValue_; }

private:
    std::string text_;
    std::optional<OptionValue> defaultValue_;
};

/// A definition without names or without description.
class MissingOptionFieldException : public std::runtime_error {
public:
    MissingOptionFieldException(const std::string& field, const std::string& definition);
};

namespace internal {

/// An option as the framework uses it, read from its definition.
struct OptionData {
    /// Reads the definition. Throws std::runtime_error for JSON that cannot
    /// be read (syntax, kinds, type names, numbers out of range),
    /// MissingOptionFieldException for missing names or description, and
    /// std::runtime_error for a default that is not among the choices.
    explicit OptionData(const Option& option);

    std::vector<std::string> names;
    std::vector<std::string> hiddenNames;
    std::string description;
    OptionValueType type = OptionValueType::BOOL;
    /// Switches default to false and text types to "", even when the
    /// definition gives no "default"; INT, UINT and FLOAT have none then.
    std::optional<OptionValue> defaultValue;
    bool hidden = false;
    std::vector<OptionValue> choices;
    bool choicesHidden = false;
};

/// Reads each definition in order; the first failure ends the conversion.
std::vector<OptionData> ToOptionData(const std::vector<Option>& options);

/// The "names" of a definition, read afresh from its text (no hidden names);
/// empty when the text has none.
std::vector<std::string> OptionNames(const Option& option);

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
