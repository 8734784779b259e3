#pragma once

#include <cstdint>

#include "nuvora/cluster/ClusterModel.h"

namespace Nuvora {
namespace Selvo {

class ConsensusAligner;

/// Builds the consensus of every cluster on a pool of numThreads workers
/// (at most 2 x numThreads clusters wait), one ClusterConsensus task per
/// cluster, the most work first; each worker keeps one aligner for the
/// clusters it runs. Returns once every task has finished; a task's
/// failure (a read file that is not indexed FASTQ, a read missing from the
/// index, ...) is rethrown here. Tasks write only their own cluster's
/// consensus, so the result does not depend on numThreads.
void GenConsensus(ClusterMap& clusters, int32_t trimEnds, uint64_t numThreads,
                  int32_t maxConsensusReads, float minReadQv, int32_t maxAmpliconSize);

/// The consensus of one cluster by partial-order alignment of a selection of
/// its reads, fetched from its indexed FASTQ read file:
///  - reads whose rounded length is more than 100 from the most common one,
///    or whose mean quality is below minReadQv, are skipped with a warning;
///  - each read loses trimEnds bases at both ends (unless it has no more
///    than 2 x trimEnds), is turned to the locus orientation when marked
///    reverse, and is skipped when still longer than maxAmpliconSize;
///  - the first maxConsensusReads + 1 usable reads in name order are
///    aligned, with their quality text as weights.
/// With more than two reads aligned, the consensus is the heaviest path
/// through the nodes covered by at least half of them; otherwise it stays
/// empty.
void ClusterConsensus(ClusterInfo* cluster, int32_t trimEnds, int32_t maxConsensusReads,
                      float minReadQv, int32_t maxAmpliconSize);

/// The same, aligning with a given aligner (which may have aligned other
/// clusters before; the consensus does not depend on it).
void ClusterConsensus(ClusterInfo* cluster, int32_t trimEnds, int32_t maxConsensusReads,
                      float minReadQv, int32_t maxAmpliconSize, ConsensusAligner& aligner);

}  // namespace Selvo
}  // namespace Nuvora
