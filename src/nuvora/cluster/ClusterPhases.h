#pragma once

#include <string>
#include <unordered_set>

#include "nuvora/cluster/ClusterModel.h"
#include "nuvora/cluster/KivSettings.h"

namespace Nuvora {
namespace Selvo {

/// The phases of a cluster run after the reads are filed by locus:
/// clustering, consensus (unless "skip-consensus"), regrouping by locus,
/// frequencies and chimera labels (unless "skip-consensus") and the three
/// output files. Clustering (per locus), consensus (per cluster) and chimera
/// labelling (per read file) run on numThreads workers. Clustering, chimera
/// labelling and output each start with an INFO line. Once clustering has
/// copied the reads into their clusters, `loci` is emptied.
///
/// Returns 0, or 1 after an ERROR line when an output file could not be
/// written (no new output file is left behind then, and the outputs of an
/// earlier run stay as they were). Errors of the other phases leave as
/// exceptions.
int RunClusterPhases(const KivSettings& settings,
                     const std::unordered_set<std::string>& offTargetGroups, LocusReadMap& loci);

}  // namespace Selvo
}  // namespace Nuvora
