#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
