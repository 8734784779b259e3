#pragma once

#include <string>
#include <vector>

#include "cli2/Results.h"
#include "cli2/RunFiles.h"
#include "nuvora/cluster/KivSettings.h"

namespace Nuvora {
namespace Selvo {

/// The inputs of a cluster run: the guide and read arguments; the files
/// they name, every line of a list whether or not the list is valid
/// (InputFiles::Named), each with the index names the readers take for it
/// (".fai", ".gzi") and for the file its links lead to
/// (Utility::LinkedFileName), whether or not they exist; and the off-target
/// group list. Never throws: an argument whose list cannot be read is there
/// by its own name only (the runner's checks report it).
std::vector<std::string> ClusterInputFiles(const KivSettings& settings);

/// The files of a cluster run: its inputs (ClusterInputFiles); its outputs,
/// the three files named after the prefix and, at log level DEBUG or TRACE,
/// the graph file of every locus the run could write. Which loci get reads
/// is known only after assignment, so every read file is paired with every
/// guide group the guide files name (DotFileName); a guide file that cannot
/// be read gives the groups of the records read before. Names that do not
/// exist are kept. Never throws.
CLI_v2::RunFiles ClusterRunFiles(const KivSettings& settings);

/// The same from the command line as given (the interface's
/// RunFilesFinder): only the input, prefix, off-target and log level values
/// are read, none of the options that KivSettings checks. The guide and
/// read inputs are read here, once for the run, and handed on in the
/// readings (a std::vector<InputFiles>) for KivSettings to take.
CLI_v2::RunFiles ClusterRunFiles(const CLI_v2::Results& results);

/// Refuses, before any work, an output file of the run, a graph file
/// included, that is one of its inputs (see BAM::OutputNameCheck), naming
/// both; writes nothing.
void CheckOutputsAreNoInputs(const KivSettings& settings);

}  // namespace Selvo
}  // namespace Nuvora
