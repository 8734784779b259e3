#include "rellix/nvi/NviBasicData.h"

namespace Nuvora {
namespace BAM {

NviBasicData::NviBasicData(size_t count)
{
    rgId.reserve(count);
    qStart.reserve(count);
    qEnd.reserve(count);
    holeNumber.reserve(count);
    readQual.reserve(count);
    ctxt_flag.reserve(count);
    fileOffset.reserve(count);
    fileNumber.reserve(count);
}

}  // namespace BAM
}  // namespace Nuvora
