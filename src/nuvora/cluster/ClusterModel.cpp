#include "nuvora/cluster/ClusterModel.h"

#include <utility>

namespace Nuvora {
namespace Selvo {

LocusReadMap FileReadsByLocus(std::vector<ReadInfo> reads)
{
    LocusReadMap loci;
    // Copied, not moved: the texts of the reads were allocated by the reading
    // workers in between the read sequences, long gone, and moved they would
    // pin much of the pages those used until the end of the run. Copies made
    // here lie together, and once the list is freed, every page the reading
    // used can go back to the system (a million reads: 200 MB less for the
    // whole run, for about half a second).
    for (const auto& read : reads) loci[LocusKey{read.readFile, read.guide}][read.name] = read;
    return loci;
}

}  // namespace Selvo
}  // namespace Nuvora
