#include "nuvora/cluster/ClusterModel.h"

#include <utility>

namespace Nuvora {
namespace Selvo {

LocusReadMap FileReadsByLocus(std::vector<ReadInfo> reads)
{
    LocusReadMap loci;
    for (auto& read : reads) {
        auto& slot = loci[LocusKey{read.readFile, read.guide}][read.name];
        slot = std::move(read);
    }
    return loci;
}

}  // namespace Selvo
}  // namespace Nuvora
