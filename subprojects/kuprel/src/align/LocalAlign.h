#pragma once

#include <string>
#include <vector>

#include "align/LocalAlignConfig.h"
#include "align/LocalAlignment.h"

namespace Nuvora {
namespace Align {

/// Striped Smith-Waterman alignment of the query against the target. The
/// score matrix covers A, C, G, T (either case) and N; every other byte
/// counts as N, and N mismatches everything, itself included.
LocalAlignment LocalAlign(const std::string& target, const std::string& query,
                          const LocalAlignConfig& config);

/// Aligns each query against one target, which is translated only once.
/// Result i belongs to query i.
std::vector<LocalAlignment> LocalAlign(const std::string& target,
                                       const std::vector<std::string>& queries,
                                       const LocalAlignConfig& config);

}  // namespace Align
}  // namespace Nuvora
