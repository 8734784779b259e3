#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "cli2/OptionValueType.h"

namespace Nuvora {
namespace CLI_v2 {

/// One positional-argument definition, written as a JSON object:
///
///   {"name": "prefix", "description": "Output prefix.", "type": "string",
///    "required": true}
///
/// "name" and "description" (a string) are required; "type" defaults to
/// STRING and "required" to true. Other keys are ignored.
class PositionalArgument {
public:
    PositionalArgument(std::string text) : text_{std::move(text)} {}

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

/// A positional definition without name or without description.
class MissingPosArgFieldException : public std::runtime_error {
public:
    MissingPosArgFieldException(const std::string& field, const std::string& definition);
};

namespace internal {

/// A positional argument as the framework uses it, read from its definition.
struct PositionalArgumentData {
    /// Throws std::runtime_error for JSON that cannot be read and
    /// MissingPosArgFieldException for a missing name or description.
    explicit PositionalArgumentData(const PositionalArgument& argument);

    std::string name;
    std::string description;
    bool required = true;
    OptionValueType type = OptionValueType::STRING;
};

/// Reads each definition in order; the first failure ends the conversion.
std::vector<PositionalArgumentData> ToPositionalArgumentData(
    const std::vector<PositionalArgument>& arguments);

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
