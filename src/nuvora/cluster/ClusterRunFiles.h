#pragma once

#include "cli2/Results.h"
#include "cli2/RunFiles.h"
#include "nuvora/cluster/KivSettings.h"

namespace Nuvora {
namespace Selvo {

/// The files of a cluster run. Inputs: the guide and read arguments, the
/// files they list, each with its ".fai" and ".gzi", and the off-target
/// group list; outputs: the three files named after the prefix. Names that
/// do not exist are kept. Never throws: an argument whose list cannot be
/// read is there by its own name only (the runner's checks report it).
CLI_v2::RunFiles ClusterRunFiles(const KivSettings& settings);

/// The same from the command line as given (the interface's
/// RunFilesFinder): only the input, prefix and off-target values are read,
/// none of the options that KivSettings checks.
CLI_v2::RunFiles ClusterRunFiles(const CLI_v2::Results& results);

/// Refuses, before any work, an output file of the run that is one of its
/// inputs (see BAM::OutputNameCheck), naming both; writes nothing.
void CheckOutputsAreNoInputs(const KivSettings& settings);

}  // namespace Selvo
}  // namespace Nuvora
