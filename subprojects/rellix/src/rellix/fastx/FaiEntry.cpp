#include "rellix/fastx/FaiEntry.h"

namespace Nuvora {
namespace BAM {

std::optional<uint64_t> FaiEntry::EndOf(uint64_t start, const FaiEntry& entry)
{
    if (entry.length == 0) return start;
    const uint64_t last = entry.length - 1;
    uint64_t end = 0;
    // Take 25 bases, 10 per line every 11 bytes, from 15: base 24 lies 2 lines (22 bytes) in at
    // column 5, so it ends at 15 + 27 = 42.
    if (__builtin_mul_overflow(last / entry.lineBases, entry.lineWidth, &end) ||
        __builtin_add_overflow(end, last % entry.lineBases + 1, &end) ||
        __builtin_add_overflow(end, start, &end)) {
        return std::nullopt;
    }
    return end;
}

std::ostream& operator<<(std::ostream& out, const FaiEntry& entry)
{
    out << entry.length << '\t' << entry.offset << '\t' << entry.lineBases << '\t'
        << entry.lineWidth;
    if (entry.qualityOffset >= 0) out << '\t' << entry.qualityOffset;
    return out;
}

}  // namespace BAM
}  // namespace Nuvora
