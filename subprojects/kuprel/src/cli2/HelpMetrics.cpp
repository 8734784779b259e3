/*
 * Computes the help layout: column widths for option names and type labels across everything a
 * help screen lists, and entries formatted as padded columns followed by a word-wrapped
 * description. The constructor measures every visible option and positional argument once, caching
 * their name and type texts and widening both columns. OptionEntry then looks those texts up, so
 * an option has to be measured before it can be formatted. The total width comes from the given
 * maxWidth, from a process-wide override, or from the terminal's column count.
 */
#include "cli2/HelpMetrics.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include <sys/ioctl.h>
#include <unistd.h>

#include "utility/StringUtils.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {
namespace {

// Zero means no override. Being atomic, it can be set and read from different threads without a
// data race.
std::atomic<size_t> helpWidthOverride{0};

const std::string indent = "  ";

std::string Padded(std::string text, size_t width)
{
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

}  // namespace

size_t HelpWidthOverride() noexcept
{
    return helpWidthOverride.load();
}

void HelpWidthOverride(size_t width) noexcept
{
    helpWidthOverride.store(width);
}

size_t HelpWidthForColumns(uint16_t columns) noexcept
{
    constexpr size_t fallbackWidth = 79;
    constexpr size_t widest = 119;
    // Zero columns (failed query) or one column give 79. Otherwise the width is one less than the
    // column count, capped at 119: 80 columns give 79 and 200 give 119.
    if (columns <= 1) return fallbackWidth;
    return std::min<size_t>(columns - 1, widest);
}

size_t HelpWidth() noexcept
{
    if (const size_t width = HelpWidthOverride()) return width;
    winsize window{};
    // A failed query counts as zero columns, so output that is not a terminal gets the fallback
    // width.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0) window.ws_col = 0;
    return HelpWidthForColumns(window.ws_col);
}

std::string HelpOptionNames(const OptionData& option)
{
    // Hidden options get an empty names text.
    if (option.hidden) return {};
    std::vector<std::string> names;
    for (const std::string& name : option.names) {
        // One-letter names get one dash and longer names two, joined by a comma with no space:
        // "-j,--num-threads".
        names.push_back((name.size() == 1 ? "-" : "--") + name);
    }
    return Utility::Join(names, ',');
}

std::string HelpTypeLabel(OptionValueType type)
{
    // INT and UINT share one label, and BOOL switches get an empty label, leaving their type
    // column blank.
    switch (type) {
        case OptionValueType::INT:
        case OptionValueType::UINT:
            return "INT";
        case OptionValueType::FLOAT:
            return "FLOAT";
        case OptionValueType::STRING:
            return "STR";
        case OptionValueType::FILE:
            return "FILE";
        case OptionValueType::DIR:
            return "DIR";
        case OptionValueType::BOOL:
            break;
    }
    return {};
}

HelpMetrics::HelpMetrics(const Interface& interface) : HelpMetrics{interface, HelpWidth()} {}

HelpMetrics::HelpMetrics(const Interface& interface, size_t maxWidth) : maxWidth_{maxWidth}
{
    Measure(interface);
}

HelpMetrics::HelpMetrics(const MultiToolInterface& multiTool) : HelpMetrics{multiTool, HelpWidth()}
{
}

HelpMetrics::HelpMetrics(const MultiToolInterface& multiTool, size_t maxWidth) : maxWidth_{maxWidth}
{
    Measure(multiTool.HelpOption());
    Measure(multiTool.VersionOption());
}

void HelpMetrics::Measure(const Interface& interface)
{
    for (const OptionGroup& group : interface.OptionGroups()) {
        for (const OptionData& option : group.options) Measure(option);
    }
    Measure(interface.HelpOption());
    Measure(interface.VersionOption());
    // Optional built-ins widen the columns only when the interface has them, e.g. Verbose only
    // once it is enabled.
    for (const auto* optional : {&interface.NumThreadsOption(), &interface.LogLevelOption(),
                                 &interface.LogFileOption(), &interface.VerboseOption()}) {
        if (optional->has_value()) Measure(**optional);
    }
    for (const PositionalArgumentData& argument : interface.PositionalArguments()) {
        Measure(argument);
    }
}

void HelpMetrics::Measure(const OptionData& option)
{
    // Hidden options neither widen the columns nor get cached, so looking one up later throws.
    if (option.hidden) return;
    Texts texts{HelpOptionNames(option), HelpTypeLabel(option.type)};
    Widen(texts);
    // try_emplace keeps the first texts stored for a names list, so an option measured twice is
    // cached once.
    optionTexts_.try_emplace(option.names, std::move(texts));
}

void HelpMetrics::Measure(const PositionalArgumentData& argument)
{
    Texts texts{argument.name, HelpTypeLabel(argument.type)};
    Widen(texts);
    positionalTexts_.try_emplace(argument.name, std::move(texts));
}

void HelpMetrics::Widen(const Texts& texts)
{
    nameColumnWidth_ = std::max(nameColumnWidth_, texts.first.size());
    typeColumnWidth_ = std::max(typeColumnWidth_, texts.second.size());
}

std::string HelpMetrics::FormatEntry(const std::string& names, const std::string& type,
                                     const std::string& description) const
{
    // p is the column where descriptions start: three two-space indents plus both column widths.
    // Widths 17 and 5 give p = 28, leaving 51 characters on a 79-wide screen.
    const size_t p = nameColumnWidth_ + typeColumnWidth_ + 3 * indent.size();
    // Without room for a description it stays whole on the first line.
    const size_t room = p < maxWidth_ ? maxWidth_ - p : std::numeric_limits<size_t>::max();

    std::string row =
        indent + Padded(names, nameColumnWidth_) + indent + Padded(type, typeColumnWidth_) + indent;
    // Wrapped description lines are indented to start under the first line's description.
    const std::string continuation = "\n" + std::string(p, ' ');
    const std::vector<std::string> lines = Utility::WordWrappedLines(description, room);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) row += continuation;
        row += lines[i];
    }
    return row;
}

std::string HelpMetrics::OptionEntry(const OptionData& option) const
{
    const Texts& texts = Lookup(option);
    return FormatEntry(texts.first, texts.second, option.description);
}

const HelpMetrics::Texts& HelpMetrics::Lookup(const OptionData& option) const
{
    // at throws std::out_of_range for an option the constructor did not measure, hidden ones
    // included.
    return optionTexts_.at(option.names);
}

const HelpMetrics::Texts& HelpMetrics::Lookup(const PositionalArgumentData& argument) const
{
    return positionalTexts_.at(argument.name);
}

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
