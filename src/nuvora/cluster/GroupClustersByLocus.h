#pragma once

#include "nuvora/cluster/ClusterModel.h"

namespace Nuvora {
namespace Selvo {

/// Copies the clusters into their loci, orders each locus's clusters by read
/// count (largest first; equal counts keep their cluster-number order) and
/// renumbers them by that rank, 0 for the largest, in every ClusterInfo and
/// in every ReadInfo of its reads. The cluster map is not changed.
LocusClusterMap GroupClustersByLocus(const ClusterMap& clusters);

}  // namespace Selvo
}  // namespace Nuvora
