#pragma once

#include "cli2/Results.h"
#include "rellix/files/TempFile.h"

namespace Nuvora {
namespace Selvo {

/// The runner of "tovra pigmora <read info file> <input bam> <output bam>":
/// writes a copy of the input BAM in which every record that the read
/// information file lists carries "HP" (guide_cluster) and "YC" (its
/// cluster's colour), then indexes the copy (".bai").
///
/// Before any work, neither the output nor its index may be an input (the
/// read table, the input BAM or its index) or anything but a regular file or
/// a link. The output and its index are written under temporary names unique
/// to the run and take their final names together, only when both are
/// complete; an earlier index is never removed before the new BAM is in
/// place. Returns 0 when the run completes, and 1 after logging the
/// reason at ERROR: bad names, or no record tagged (the complete output and
/// its index then stay). Failures of loading, reading, writing or indexing
/// throw, leaving neither this run's output nor its index behind.
int PigmorerRunner(const CLI_v2::Results& results);
namespace internal {
/// PigmorerRunner, with the copy's move into place done by `rename` (tests
/// make it fail). Of the same name, as the log lines name the function.
int PigmorerRunner(const CLI_v2::Results& results, const BAM::TempFile::RenameFunction& rename);
}  // namespace internal

}  // namespace Selvo
}  // namespace Nuvora
