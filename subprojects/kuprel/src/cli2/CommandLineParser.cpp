/*
 * Turns one tool's argument list into Results. The constructor indexes every visible and hidden
 * option name. Parse drains the arguments from a deque, sending "--x" forms to ParseLongOption and
 * "-x" forms to ParseShortOption. These resolve the name with OptionFor and then either turn a
 * switch on or take a value, inline or from the next queued argument. A value taken from the next
 * argument is first checked by ValidateOptionValue, so it cannot be something that looks like an
 * option. Every value is then converted by ValueFromText, whose number errors name the tool, the
 * option as typed and the value. Positional counts are checked only afterwards, by
 * CheckPositionalArguments.
 */
#include "cli2/CommandLineParser.h"

#include <cctype>
#include <locale>
#include <stdexcept>

#include "utility/StringUtils.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {
namespace {

// Every structural parse error carries this prefix and a trailing newline. Because it derives from
// std::runtime_error, callers catch it as one.
class CommandLineParserException : public std::runtime_error {
public:
    explicit CommandLineParserException(const std::string& reason)
        : std::runtime_error{"[kuprel] command line parser ERROR: " + reason + "\n"}
    {
    }
};

bool IsTextType(OptionValueType type)
{
    return type == OptionValueType::STRING || type == OptionValueType::FILE ||
           type == OptionValueType::DIR;
}

// Uses a copy of the global locale's toupper, so "On", "oN" and "ON" compare equal in
// ValueFromText.
std::string UpperCase(std::string text)
{
    const std::locale locale;
    for (char& c : text) c = std::toupper(c, locale);
    return text;
}

std::string Quoted(const std::string& name)
{
    return "'" + name + "'";
}

/// An option name as it is typed: "-j", "--filter".
std::string Dashed(const std::string& name)
{
    return (name.size() == 1 ? "-" : "--") + name;
}

/// A number reader's value for one option, or a line meant for the user as
/// it stands that names the tool, the option as typed and the value. A
/// value that is no number or out of range keeps the reader's word ("stod",
/// "stoll", "stoull") and is followed by the option and the value; the
/// readers' own texts (an empty value, a bad suffix letter) quote the value
/// and follow the option.
template <typename Reader>
OptionValue NumberFromText(const std::string& tool, const std::string& name,
                           const std::string& text, Reader read, const char* noNumber)
{
    // For "-f 0.o5", e.what() supplies "stod" and this builds "tool ERROR: stod: option -f must be
    // a number, got: 0.o5".
    const auto refusal = [&](const char* reader, const std::string& problem) {
        return tool + " ERROR: " + reader + ": option " + Dashed(name) + " " + problem +
               ", got: " + Utility::Excerpt(text);
    };
    // invalid_argument and out_of_range are logic_errors, so the runtime_error handler sees only
    // the readers' other errors (an empty value, a bad suffix). Each error is rethrown with its
    // original type, so callers can still tell them apart.
    try {
        return read(text);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument{refusal(e.what(), noNumber)};
    } catch (const std::out_of_range& e) {
        throw std::out_of_range{refusal(e.what(), "is out of range")};
    } catch (const std::runtime_error& e) {
        throw std::runtime_error{tool + " ERROR: option " + Dashed(name) + ": " + e.what()};
    }
}

}  // namespace

// interface_ is declared before options_, so options_ is filled from the already moved interface_.
// emplace never overwrites an entry, so a name used by two options resolves to the first one.
CommandLineParser::CommandLineParser(Interface interface)
    : interface_{std::move(interface)}, options_{interface_.Options()}
{
    for (const auto& option : options_) {
        for (const auto& name : option.names) optionTable_.emplace(name, option);
        for (const auto& name : option.hiddenNames) optionTable_.emplace(name, option);
    }
}

Results CommandLineParser::Parse(const std::vector<std::string>& arguments) const
{
    if (arguments.empty()) {
        throw CommandLineParserException{
            "empty argument list (should have at least the program name)"};
    }
    Results results{interface_};
    // The recorded command line is every argument, program name included, joined by single spaces,
    // e.g. "tool a -j 2".
    results.InputCommandLine(Utility::Join(arguments, " "));

    // The program name is skipped. The deque lets a value-taking option pop the argument that
    // follows it.
    Queue queue(arguments.begin() + 1, arguments.end());
    while (!queue.empty()) {
        const std::string argument = std::move(queue.front());
        queue.pop_front();
        // Only the first "--" ends option parsing. For "tool a -- -v x --" the positionals are a,
        // -v, x and --.
        if (argument == "--") {
            for (auto& positional : queue) results.AddPositionalArgument(std::move(positional));
            break;
        }
        // The "--" test must come first, because every long option also starts with a single
        // hyphen.
        if (argument.starts_with("--")) {
            ParseLongOption(argument, queue, results);
        } else if (argument.starts_with("-")) {
            ParseShortOption(argument, queue, results);
        } else {
            // An empty argument lands here too and becomes an empty positional.
            results.AddPositionalArgument(argument);
        }
    }
    return results;
}

void CommandLineParser::CheckPositionalArguments(const Results& results) const
{
    const auto& values = results.PositionalArguments();
    const auto& arguments = interface_.PositionalArguments();
    // Surplus values fail first, naming the first one past the declared list: with three declared
    // arguments, "a b c d e" reports 'd'.
    if (values.size() > arguments.size()) {
        throw CommandLineParserException{"unexpected positional argument " +
                                         Quoted(values[arguments.size()])};
    }
    std::string missing;
    // Only slots without a value are examined, so a trailing optional argument may be absent.
    // Every missing required one is collected and named together, e.g. "missing <in>, <out>", and
    // this error has no parser prefix.
    for (size_t i = values.size(); i < arguments.size(); ++i) {
        if (!arguments[i].required) continue;
        missing += (missing.empty() ? "<" : ", <") + arguments[i].name + ">";
    }
    if (!missing.empty()) {
        throw std::runtime_error{interface_.ApplicationName() + " ERROR: missing " + missing};
    }
}

void CommandLineParser::ParseLongOption(const std::string& argument, Queue& queue,
                                        Results& results) const
{
    const std::string rest = argument.substr(2);
    const size_t equals = rest.find('=');
    // The split is at the first '=', so "--s=a=b" gives "a=b". This value skips
    // ValidateOptionValue, which is why "--n=-5" parses.
    if (equals != std::string::npos) {
        // A value after an equals sign may start with a hyphen whatever the type.
        const std::string name = rest.substr(0, equals);
        const OptionData& option = OptionFor(name);
        results.AddObservedValue(name, ValueFromText(name, option.type, rest.substr(equals + 1)),
                                 ResultSource::USER);
        return;
    }
    const OptionData& option = OptionFor(rest);
    // A bare long switch is turned on and never consumes the next argument, so "--verbose false"
    // leaves "false" as a positional.
    if (option.type == OptionValueType::BOOL) {
        results.AddObservedEnabledOption(rest, ResultSource::USER);
        return;
    }
    ParseNextArgumentValue(rest, option, queue, results);
}

void CommandLineParser::ParseShortOption(const std::string& argument, Queue& queue,
                                         Results& results) const
{
    // A lone "-" is kept as a positional value, not as an option.
    if (argument == "-") {
        results.AddPositionalArgument(argument);
        return;
    }
    // Letters are taken left to right until the first value-taking one, which ends the group by
    // returning. An unknown letter fails in OptionFor: "-v=1" fails on '=', and "-5" fails on '5'.
    for (size_t pos = 1; pos < argument.size(); ++pos) {
        const std::string name(1, argument[pos]);
        const OptionData& option = OptionFor(name);
        if (option.type == OptionValueType::BOOL) {
            // The characters after a switch letter are further letters.
            results.AddObservedEnabledOption(name, ResultSource::USER);
            continue;
        }
        if (pos + 1 < argument.size()) {
            // "-j4" and "-j=4": the rest of the argument is the value.
            const size_t start = (argument[pos + 1] == '=') ? pos + 2 : pos + 1;
            results.AddObservedValue(name, ValueFromText(name, option.type, argument.substr(start)),
                                     ResultSource::USER);
        } else {
            // "-j 4", also at the end of a group of switches ("-vj 4").
            ParseNextArgumentValue(name, option, queue, results);
        }
        return;
    }
}

void CommandLineParser::ParseNextArgumentValue(const std::string& name, const OptionData& option,
                                               Queue& queue, Results& results) const
{
    // Covers "--s" as the last argument and a trailing "-vj".
    if (queue.empty()) {
        throw CommandLineParserException{"value is missing for option " + Quoted(name)};
    }
    // The value stays at the front of the queue until validation and conversion succeed.
    ValidateOptionValue(queue.front(), name, option.type);
    results.AddObservedValue(name, ValueFromText(name, option.type, queue.front()),
                             ResultSource::USER);
    queue.pop_front();
}

const OptionData& CommandLineParser::OptionFor(const std::string& name) const
{
    const auto found = optionTable_.find(name);
    if (found == optionTable_.end()) {
        throw CommandLineParserException{"unknown option " + Quoted(name)};
    }
    return found->second;
}

void CommandLineParser::ValidateOptionValue(const std::string& value, const std::string& name,
                                            OptionValueType type) const
{
    // Text without a leading hyphen, including empty text, is left to the conversion.
    if (!value.starts_with("-")) return;
    if (value == "-") {
        if (IsTextType(type)) return;
        throw CommandLineParserException{"single dash value '-' is not allowed for option " +
                                         Quoted(name)};
    }
    // value[1] exists because value starts with '-' and is not "-" alone. A non-digit after the
    // hyphen means another option, so "-x", "--" and "-.5" all report a missing value.
    if (!std::isdigit(static_cast<unsigned char>(value[1]))) {
        // The next argument looks like an option.
        throw CommandLineParserException{"value is missing for option " + Quoted(name)};
    }
    // A separate negative number is allowed only for INT and FLOAT, so UINT and text options
    // refuse "-5" here.
    if (type == OptionValueType::INT || type == OptionValueType::FLOAT) return;
    throw CommandLineParserException{"negative value " + value + " is not allowed for option " +
                                     Quoted(name)};
}

OptionValue CommandLineParser::ValueFromText(const std::string& name, OptionValueType type,
                                             const std::string& text) const
{
    const std::string& tool = interface_.ApplicationName();
    // INT and UINT share the "whole number" wording. The message still tells them apart by the
    // failing reader's name, stoll or stoull.
    switch (type) {
        case OptionValueType::INT:
            return NumberFromText(tool, name, text, Utility::ToInt64WithSuffix,
                                  "must be a whole number");
        case OptionValueType::UINT:
            return NumberFromText(tool, name, text, Utility::ToUInt64WithSuffix,
                                  "must be a whole number");
        case OptionValueType::FLOAT:
            return NumberFromText(tool, name, text, Utility::ToDoubleWithSuffix,
                                  "must be a number");
        // Reached only for an explicit value after '=', because bare switches never convert.
        // "--verbose=" gives an empty word and is refused.
        case OptionValueType::BOOL: {
            const std::string word = UpperCase(text);
            if (word == "TRUE" || word == "ON") return true;
            if (word == "FALSE" || word == "OFF") return false;
            throw CommandLineParserException{"value '" + text + "' is unexpected after a switch"};
        }
        case OptionValueType::STRING:
        case OptionValueType::FILE:
        case OptionValueType::DIR:
            return text;
    }
    // Reached only when type holds a value outside the listed enumerators.
    throw std::invalid_argument{
        "[kuprel] command line option ERROR: unknown or unreachable option type"};
}

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
