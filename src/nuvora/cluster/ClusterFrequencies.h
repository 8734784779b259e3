#pragma once

#include "nuvora/cluster/ClusterModel.h"

namespace Nuvora {
namespace Selvo {

/// Sets every cluster's frequency: its share of its locus's clustered reads.
/// Throws std::runtime_error "Empty cluster in frequency calculation." for a
/// cluster without reads.
void ComputeClusterFrequencies(LocusClusterMap& loci);

}  // namespace Selvo
}  // namespace Nuvora
