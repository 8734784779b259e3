#pragma once

#include <string>
#include <vector>

#include "nuvora/cluster/KivSettings.h"

namespace Nuvora {
namespace Selvo {

/// Every name a cluster run reads: the guide and read arguments, the files
/// they list, each with its ".fai" and ".gzi", and the off-target group list.
/// Names that do not exist are kept; they match no output.
std::vector<std::string> ClusterInputNames(const KivSettings& settings);

/// Refuses, before any work, an output file of the run that is one of its
/// inputs (see BAM::OutputNameCheck), naming both; writes nothing.
void CheckOutputsAreNoInputs(const KivSettings& settings);

}  // namespace Selvo
}  // namespace Nuvora
