#pragma once

#include "nuvora/cluster/ClusterModel.h"

namespace Nuvora {
namespace Selvo {

/// Moves the clusters into their loci, orders each locus's clusters by read
/// count (largest first; equal counts keep their cluster-number order) and
/// renumbers them by that rank, 0 for the largest, in every ClusterInfo and
/// in every ReadInfo of its reads. Pass the map with std::move when it is not
/// needed afterwards; a map passed as it is stays unchanged.
LocusClusterMap GroupClustersByLocus(ClusterMap clusters);

}  // namespace Selvo
}  // namespace Nuvora
