#include "rellix/nvi/NviBarcodeData.h"

namespace Nuvora {
namespace BAM {

NviBarcodeData::NviBarcodeData(size_t count)
{
    bc_forward.reserve(count);
    bc_reverse.reserve(count);
    bc_qual.reserve(count);
}

}  // namespace BAM
}  // namespace Nuvora
