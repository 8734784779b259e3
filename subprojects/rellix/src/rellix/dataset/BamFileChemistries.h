#pragma once

#include <set>
#include <string>
#include <vector>

#include "rellix/bamio/BamFile.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// The sequencing chemistries of every read group of the files, in byte
/// order, each once. Only headers are read.
///
/// Throws std::runtime_error "[rellix] dataset ERROR: only Nuvora BAMs are
/// supported for fetching chemistry info" when any file's header carries no
/// format version, and passes on the chemistry lookup's errors.
std::set<std::string> BamFileChemistries(const std::vector<BamFile>& files);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
