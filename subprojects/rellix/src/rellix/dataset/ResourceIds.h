#pragma once

#include <string>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// Moves the relative "ResourceId"s of every element below the root (not
/// the root's own: the writer treats the same ones as paths) from one
/// directory to another, so that each keeps naming the same file. A
/// relative id is resolved against `from` and made absolute; absolute and
/// empty ids stay as they are, and nothing changes when both name the same
/// directory (compared lexically, relative ones against the working
/// directory, the empty text being "/").
///
/// Merges and loads rely on it: every relative id in a dataset's tree,
/// sub-datasets included, is relative to that dataset's path.
void RebaseResourceIds(DataSetElement& root, const std::string& from, const std::string& to);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
