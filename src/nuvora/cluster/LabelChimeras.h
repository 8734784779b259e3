#pragma once

#include <cstdint>

#include "nuvora/cluster/ClusterModel.h"

namespace Nuvora {
namespace Selvo {

/// Labels the consensus sequences of every read file as chimeric or real
/// with one chimera labeller per read file (threshold 1.0, sequences of more
/// than 100 reads untested), the clusters handed over by read count, largest
/// first. Sets each cluster's chimeraScore, leftParent and rightParent; the
/// parents are named "<sample>_<group>_<cluster>". Clusters of different read
/// files never serve as each other's parents or take each other's labels,
/// even when their sample names are equal.
///
/// The read files are labelled side by side on numThreads workers; the
/// labels do not depend on it.
///
/// Nothing is changed when the labelling throws; the error is that of the
/// first read file, in byte-wise name order, whose labelling failed.
void LabelChimeras(LocusClusterMap& loci, uint64_t numThreads = 1);

}  // namespace Selvo
}  // namespace Nuvora
