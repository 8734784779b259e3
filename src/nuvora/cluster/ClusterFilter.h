#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>

#include "nuvora/cluster/ClusterModel.h"

namespace Nuvora {
namespace Selvo {

/// The thresholds of the cluster filters.
struct ClusterFilterSettings {
    int32_t minClusterReadCount = 5;
    double minClusterFrequency = 0.1;
    std::unordered_set<std::string> offTargetGroups;
};

/// Applies the cluster filters in their fixed order and remembers every
/// cluster it has seen, so that later clusters of the same sample can be
/// recognised as duplicates (exact, nested, or reverse-complemented; all
/// compared after homopolymer compression).
class ClusterFilter {
public:
    explicit ClusterFilter(ClusterFilterSettings settings);

    /// The filter text of a cluster: "filters:" and the names of the failed
    /// filters, or "filters: none". Records the cluster as seen.
    std::string Apply(const ClusterInfo& cluster, double diversity);

private:
    bool Seen(const std::string& sample, const std::string& sequence) const;
    bool SeenInside(const std::string& sample, const std::string& sequence) const;

    ClusterFilterSettings settings_;
    /// Compressed forward consensus of every cluster seen, by sample name.
    std::map<std::string, std::set<std::string>> seen_;
};

}  // namespace Selvo
}  // namespace Nuvora
