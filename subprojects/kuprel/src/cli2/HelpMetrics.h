#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli2/Interface.h"
#include "cli2/MultiToolInterface.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {

/// The process-wide help width: 0 (the default) lets the terminal decide;
/// any other value is used unchanged by every help text made afterwards.
size_t HelpWidthOverride() noexcept;
void HelpWidthOverride(size_t width) noexcept;

/// The help width for a terminal of `columns` columns: one less than the
/// columns, at most 119; 0 or 1 columns (no terminal) give 79.
size_t HelpWidthForColumns(uint16_t columns) noexcept;

/// The width rule: the override when set, otherwise the width for the
/// terminal on standard output (79 when standard output is no terminal).
size_t HelpWidth() noexcept;

/// The names column of an option: "-x" for a one-byte name, "--name"
/// otherwise, joined by ","; hidden names never show, a hidden option
/// gives the empty text. {"j", "num-threads"} -> "-j,--num-threads".
std::string HelpOptionNames(const OptionData& option);

/// The type column: INT and UINT "INT", FLOAT "FLOAT", STRING "STR",
/// FILE "FILE", DIR "DIR"; switches (BOOL) and unknown codes nothing.
std::string HelpTypeLabel(OptionValueType type);

/// The column layout of one help text. Everything the text lists is
/// measured first, so that every row uses the same column widths:
///
///   <indent><names, padded><indent><type, padded><indent><description ...>
///                                                        <... wrapped>
///
/// with an indent of two blanks and descriptions wrapped at the maximum
/// width. Hidden options are not measured. Lengths count bytes.
class HelpMetrics {
public:
    /// The names text and type label of one measured row.
    using Texts = std::pair<std::string, std::string>;

    /// Measures the groups' options, help, version, the present optional
    /// built-ins and the positional arguments of a tool.
    explicit HelpMetrics(const Interface& interface);
    HelpMetrics(const Interface& interface, size_t maxWidth);

    /// Measures the multi-tool's help and version options.
    explicit HelpMetrics(const MultiToolInterface& multiTool);
    HelpMetrics(const MultiToolInterface& multiTool, size_t maxWidth);

    /// One row without a final newline. A description that has no room
    /// left stands unwrapped on one line; one without words leaves the
    /// row as its prefix.
    std::string FormatEntry(const std::string& names, const std::string& type,
                            const std::string& description) const;

    /// The row of a measured option with its plain description.
    std::string OptionEntry(const OptionData& option) const;

    /// The stored texts of a measured option (by its visible names) or
    /// positional argument (by its name); std::out_of_range otherwise.
    const Texts& Lookup(const OptionData& option) const;
    const Texts& Lookup(const PositionalArgumentData& argument) const;

    size_t MaxWidth() const noexcept { return maxWidth_; }
    size_t NameColumnWidth() const noexcept { return nameColumnWidth_; }
    size_t TypeColumnWidth() const noexcept { return typeColumnWidth_; }

private:
    void Measure(const Interface& interface);
    void Measure(const OptionData& option);
    void Measure(const PositionalArgumentData& argument);
    void Widen(const Texts& texts);

    std::map<std::vector<std::string>, Texts> optionTexts_;
    std::map<std::string, Texts> positionalTexts_;
    size_t nameColumnWidth_ = 0;
    size_t typeColumnWidth_ = 0;
    size_t maxWidth_;
};

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
