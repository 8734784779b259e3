#pragma once

#include <string>
#include <unordered_map>

namespace Nuvora {
namespace Selvo {

/// The spread of variant patterns inside a cluster: the sum, over every pair
/// of distinct labels, of their Hamming distance times both label shares.
/// 0.0 for no labels or a single label. Throws std::runtime_error when the
/// labels differ in length.
double ClusterDiversity(const std::unordered_map<std::string, double>& labelCounts);

}  // namespace Selvo
}  // namespace Nuvora
