#include "nuvora/cluster/ClusterModel.h"

namespace Nuvora {
namespace Selvo {

LocusReadMap FileReadsByLocus(const std::vector<ReadInfo>& reads)
{
    LocusReadMap loci;
    for (const auto& read : reads) {
        loci[LocusKey{read.readFile, read.guide}][read.name] = read;
    }
    return loci;
}

}  // namespace Selvo
}  // namespace Nuvora
