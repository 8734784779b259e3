/*
 * Builds the whole help text of one tool once, at construction, and keeps it for Text() and
 * operator<<. The constructor measures the column widths with HelpMetrics before the interface
 * moves into its member; MakeText then joins the heading, the usage line, the positional rows, the
 * option groups with the built-in options, and the footer. Every row gets its names and type texts
 * from the measurements, and option rows add choices and defaults through HelpDescription, which
 * formats each value by the option's type with HelpValueText.
 */
#include "cli2/HelpPrinter.h"

#include <limits>
#include <ostream>
#include <sstream>

#include "utility/StringUtils.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {

// STRING, FILE and DIR, and any code outside the enumeration, fall through to the text read. FLOAT
// uses a stream's default formatting of six significant digits, so 0.00001 prints as "1e-05" and
// 1000000 as "1e+06".
std::string HelpValueText(const OptionValue& value, OptionValueType type)
{
    switch (type) {
        case OptionValueType::INT:
            return std::to_string(OptionValueToInt(value));
        case OptionValueType::UINT:
            return std::to_string(OptionValueToUInt(value));
        case OptionValueType::FLOAT: {
            std::ostringstream text;
            text << OptionValueToDouble(value);
            return text.str();
        }
        case OptionValueType::BOOL:
            return OptionValueToBool(value) ? "true" : "false";
        case OptionValueType::STRING:
        case OptionValueType::FILE:
        case OptionValueType::DIR:
            break;
    }
    return OptionValueToString(value);
}

// Choices show only when neither the option nor its choices are hidden. If the joined text is
// empty, which happens when the only choice is "", nothing is added, while ["", "a"] still shows
// "(, a)". Defaults are skipped for switches and when their text is empty.
std::string HelpDescription(const OptionData& option)
{
    std::string description = option.description;

    if (!option.hidden && !option.choicesHidden && !option.choices.empty()) {
        std::vector<std::string> choices;
        for (const OptionValue& choice : option.choices) {
            choices.push_back(HelpValueText(choice, option.type));
        }
        const std::string choicesText = Utility::Join(choices, ", ");
        if (!choicesText.empty()) description += " Valid choices: (" + choicesText + ").";
    }

    if (option.type != OptionValueType::BOOL && option.defaultValue) {
        const std::string defaultText = HelpValueText(*option.defaultValue, option.type);
        if (!defaultText.empty()) description += " [" + defaultText + "]";
    }
    return description;
}

// The width is read once, here, so a later change to the override or to the terminal does not
// affect this printer.
HelpPrinter::HelpPrinter(Interface interface) : HelpPrinter{std::move(interface), HelpWidth()} {}

// metrics_ is declared before interface_, so it measures the parameter before the move empties it;
// text_ comes last because MakeText reads both.
HelpPrinter::HelpPrinter(Interface interface, size_t maxWidth)
    : metrics_{interface, maxWidth}, interface_{std::move(interface)}, text_{MakeText()}
{
}

// Usage ends with "\n", and each later section is preceded by one more, giving the blank lines
// between sections. The options section ends with a blank line, which then separates it from the
// footer.
std::string HelpPrinter::MakeText() const
{
    std::string text = Heading() + "\n\n" + Usage();
    if (!interface_.PositionalArguments().empty()) text += "\n" + PositionalRows();
    text += "\n" + OptionsSection();
    if (!interface_.HelpFooter().empty()) text += interface_.HelpFooter() + "\n";
    return text;
}

// The indent is the name plus the 3 bytes of " - ", so continuation lines start under the
// description. When the indent reaches the maximum width there is no room; the room becomes
// unlimited and the description stays on one line. Example: "tool" at 20 gives an indent of 7 and
// 13 bytes of room, so "aaaa bbbb cccc" (14 bytes) breaks after "bbbb".
std::string HelpPrinter::Heading() const
{
    const std::string& name = interface_.ApplicationName();
    const std::string& description = interface_.ApplicationDescription();
    if (description.empty()) return name;

    const size_t indent = name.size() + 3;
    const size_t maxWidth = metrics_.MaxWidth();
    const size_t room = indent < maxWidth ? maxWidth - indent : std::numeric_limits<size_t>::max();
    const std::vector<std::string> lines = Utility::WordWrappedLines(description, room);
    std::string heading = name + " - ";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) heading += "\n" + std::string(indent, ' ');
        heading += lines[i];
    }
    return heading;
}

// Required arguments are all listed before optional ones, whatever order they were added in, so an
// optional "opt" added before a required "req" gives "<req> [opt]".
std::string HelpPrinter::Usage() const
{
    std::string usage = "Usage:\n  " + interface_.ApplicationName() + " [options]";
    for (const PositionalArgumentData& argument : interface_.PositionalArguments()) {
        if (argument.required) usage += " <" + argument.name + ">";
    }
    for (const PositionalArgumentData& argument : interface_.PositionalArguments()) {
        if (!argument.required) usage += " [" + argument.name + "]";
    }
    return usage + "\n";
}

// Every positional argument is measured, so the lookup finds each one.
std::string HelpPrinter::PositionalRows() const
{
    std::string rows;
    for (const PositionalArgumentData& argument : interface_.PositionalArguments()) {
        const HelpMetrics::Texts& texts = metrics_.Lookup(argument);
        rows += metrics_.FormatEntry(texts.first, texts.second, argument.description) + "\n";
    }
    return rows;
}

// Each group block is followed by a newline even when it is empty. The built-ins come after the
// groups: help and version, then num threads, log level, log file and verbose, each only when
// present. They are titled "Options" only when there are no groups, and otherwise follow them
// untitled.
std::string HelpPrinter::OptionsSection() const
{
    std::string section;
    for (const OptionGroup& group : interface_.OptionGroups()) {
        section += GroupBlock(group.title, group.options) + "\n";
    }

    std::vector<OptionData> builtIns{interface_.HelpOption(), interface_.VersionOption()};
    for (const auto* optional : {&interface_.NumThreadsOption(), &interface_.LogLevelOption(),
                                 &interface_.LogFileOption(), &interface_.VerboseOption()}) {
        if (optional->has_value()) builtIns.push_back(**optional);
    }
    const std::string title = interface_.OptionGroups().empty() ? "Options" : "";
    return section + GroupBlock(title, builtIns) + "\n";
}

// An empty list gives no text at all, not even the title, but a group whose options are all hidden
// still prints its title. Skipping hidden options here matters because they were never measured
// and Lookup would throw for them.
std::string HelpPrinter::GroupBlock(const std::string& title,
                                    const std::vector<OptionData>& options) const
{
    if (options.empty()) return {};
    std::string block = title.empty() ? "" : title + ":\n";
    for (const OptionData& option : options) {
        if (!option.hidden) block += OptionRow(option) + "\n";
    }
    return block;
}

// Lookup throws std::out_of_range for an option that was not measured, so only visible options may
// reach this.
std::string HelpPrinter::OptionRow(const OptionData& option) const
{
    const HelpMetrics::Texts& texts = metrics_.Lookup(option);
    return metrics_.FormatEntry(texts.first, texts.second, HelpDescription(option));
}

// The text was made at construction, so each write gives the same bytes.
std::ostream& operator<<(std::ostream& out, const HelpPrinter& printer)
{
    return out << printer.Text();
}

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
