#include "rellix/fastx/FaiEntry.h"

namespace Nuvora {
namespace BAM {

std::ostream& operator<<(std::ostream& out, const FaiEntry& entry)
{
    out << entry.length << '\t' << entry.offset << '\t' << entry.lineBases << '\t'
        << entry.lineWidth;
    if (entry.qualityOffset >= 0) out << '\t' << entry.qualityOffset;
    return out;
}

}  // namespace BAM
}  // namespace Nuvora
