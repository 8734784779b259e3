/*
 * Turns a map of clusters into loci keyed by read file and group, then ranks each locus's clusters
 * by read count, renumbering both the clusters and their reads by that rank.
 */
#include "nuvora/cluster/GroupClustersByLocus.h"

#include <algorithm>
#include <utility>

namespace Nuvora {
namespace Selvo {

LocusClusterMap GroupClustersByLocus(ClusterMap clusters)
{
    LocusClusterMap loci;
    for (auto& [key, cluster] : clusters) {
        loci[LocusKey{key.readFile, key.groupName}].push_back(std::move(cluster));
    }
    for (auto& [locus, locusClusters] : loci) {
        // Stable, so equal counts stay in the order the first loop pushed them.
        std::stable_sort(locusClusters.begin(), locusClusters.end(),
                         [](const ClusterInfo& a, const ClusterInfo& b) {
                             return a.reads.size() > b.reads.size();
                         });
        for (size_t rank = 0; rank < locusClusters.size(); ++rank) {
            ClusterInfo& cluster = locusClusters[rank];
            cluster.cluster = static_cast<int32_t>(rank);
            for (auto& [name, read] : cluster.reads) read.cluster = cluster.cluster;
        }
    }
    return loci;
}

}  // namespace Selvo
}  // namespace Nuvora
