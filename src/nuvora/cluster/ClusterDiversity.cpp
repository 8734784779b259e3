/*
 * Computes a cluster's diversity. One pass checks that all labels share the first label's length
 * and totals their counts. Every unordered pair of labels then adds its Hamming distance, weighted
 * by both labels' shares of that total.
 */
#include "nuvora/cluster/ClusterDiversity.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Nuvora {
namespace Selvo {
namespace {

size_t HammingDistance(const std::string& a, const std::string& b)
{
    size_t distance = 0;
    // This compares over a's length only. ClusterDiversity checks the lengths before it calls
    // this.
    for (size_t i = 0; i < a.size(); ++i) distance += a[i] != b[i];
    return distance;
}

}  // namespace

double ClusterDiversity(const std::unordered_map<std::string, double>& labelCounts)
{
    if (labelCounts.empty()) return 0.0;

    const size_t firstLength = labelCounts.begin()->first.size();
    double total = 0.0;
    for (const auto& [label, count] : labelCounts) {
        if (label.size() != firstLength) {
            throw std::runtime_error{"strings are not same size: '" + label + "' has length " +
                                     std::to_string(label.size()) + " but first key has length " +
                                     std::to_string(firstLength)};
        }
        total += count;
    }

    // Pairs are summed in byte-wise label order so the result does not depend
    // on the hash map's iteration order.
    std::vector<std::pair<std::string, double>> labels{labelCounts.begin(), labelCounts.end()};
    std::sort(labels.begin(), labels.end());
    double diversity = 0.0;
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t j = i + 1; j < labels.size(); ++j) {
            // Example: with {"AC": 1, "AG": 3} the total is 4 and the distance is 1. The sum is 1
            // x 0.25 x 0.75 = 0.1875.
            diversity += static_cast<double>(HammingDistance(labels[i].first, labels[j].first)) *
                         (labels[i].second / total) * (labels[j].second / total);
        }
    }
    return diversity;
}

}  // namespace Selvo
}  // namespace Nuvora
