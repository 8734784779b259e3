#include "cli2/HelpMetrics.h"

#include <atomic>

#include <sys/ioctl.h>
#include <unistd.h>

namespace Nuvora {
namespace CLI_v2 {
namespace internal {
namespace {

std::atomic<size_t> helpWidthOverride{0};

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
    if (columns <= 1) return fallbackWidth;
    return std::min<size_t>(columns - 1, widest);
}

size_t HelpWidth() noexcept
{
    if (const size_t width = HelpWidthOverride()) return width;
    winsize window{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0) window.ws_col = 0;
    return HelpWidthForColumns(window.ws_col);
}

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
