#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli2/Interface.h"
#include "cli2/Option.h"
#include "cli2/OptionValue.h"
#include "cli2/Results.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {

/// Turns one tool's argument list into its Results.
///
/// Long options: "--name value" or "--name=value". One-letter options:
/// "-x value", "-xVALUE", "-x=VALUE", and switches grouped behind one hyphen
/// ("-vq"); a value-taking letter that ends a group takes the next argument
/// ("-vj 4"). "--" makes every later argument positional; "-" alone and
/// anything not starting with a hyphen is positional. Hidden names parse
/// like names. INT, UINT and FLOAT values are read with the suffix number
/// readers; switches take "true"/"on"/"false"/"off" after an equals sign.
/// Choices are not checked, and positional counts only by
/// CheckPositionalArguments.
///
/// Malformed command lines throw std::runtime_error with the text
/// "[kuprel] command line parser ERROR: <reason>\n" at the first problem.
/// A number value must be a number as a whole, with at most one K, M or G
/// after it; an INT or UINT value takes no fraction or exponent. A value
/// that is not, or is out of the reader's range, throws the reader's
/// std::invalid_argument or std::out_of_range with a line meant for the
/// user as it stands: "<tool> ERROR: stod: option --x must be a number,
/// got: 0.o5" ("stoll: ... must be a whole number, got: 5.5", "... is out of
/// range, got: ..."). The readers' other errors (an empty value, a bad
/// suffix letter) throw std::runtime_error "<tool> ERROR: option --x: "
/// followed by the reader's text.
class CommandLineParser {
public:
    explicit CommandLineParser(Interface interface);

    /// The first argument is the program or tool name and is not parsed.
    Results Parse(const std::vector<std::string>& arguments) const;

    /// Refuses positional values that do not match the interface's
    /// positional arguments. A value beyond the last argument is a parser
    /// error ("unexpected positional argument 'x'"); a required argument
    /// without a value throws std::runtime_error "<tool> ERROR: missing
    /// <name>" (every missing one named, comma-separated), a line meant for
    /// the user as it stands. Kept apart from Parse because help and version
    /// are answered without positional values.
    void CheckPositionalArguments(const Results& results) const;

private:
    using Queue = std::deque<std::string>;

    void ParseLongOption(const std::string& argument, Queue& queue, Results& results) const;
    void ParseShortOption(const std::string& argument, Queue& queue, Results& results) const;
    /// Takes the option's value from the next argument.
    void ParseNextArgumentValue(const std::string& name, const OptionData& option, Queue& queue,
                                Results& results) const;
    const OptionData& OptionFor(const std::string& name) const;
    void ValidateOptionValue(const std::string& value, const std::string& name,
                             OptionValueType type) const;
    /// The value typed for option `name` (as typed, without dashes).
    OptionValue ValueFromText(const std::string& name, OptionValueType type,
                              const std::string& text) const;

    Interface interface_;
    std::vector<OptionData> options_;
    std::unordered_map<std::string, OptionData> optionTable_;
};

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
