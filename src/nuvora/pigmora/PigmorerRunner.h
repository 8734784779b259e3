#pragma once

#include "cli2/Results.h"

namespace Nuvora {
namespace Selvo {

/// The runner of "tovra pigmora <read info file> <input bam> <output bam>":
/// writes a copy of the input BAM in which every record that the read
/// information file lists carries "HP" (guide_cluster) and "YC" (its
/// cluster's colour), then indexes the copy (".bai").
///
/// The output is written under a temporary name and takes its final name only
/// when complete. Returns 0 when the run completes, and 1 after logging the
/// reason at ERROR: bad names, or no record tagged (the complete output and
/// its index then stay). Failures of loading, reading, writing or indexing
/// throw, leaving neither this run's output nor its index behind.
int PigmorerRunner(const CLI_v2::Results& results);

}  // namespace Selvo
}  // namespace Nuvora
