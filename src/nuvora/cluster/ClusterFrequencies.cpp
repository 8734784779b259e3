/*
 * Sets each cluster's frequency to its read count divided by the total reads of all clusters in
 * the same locus.
 */
#include "nuvora/cluster/ClusterFrequencies.h"

#include <stdexcept>

namespace Nuvora {
namespace Selvo {

void ComputeClusterFrequencies(LocusClusterMap& loci)
{
    for (auto& [locus, clusters] : loci) {
        double total = 0.0;
        for (const ClusterInfo& cluster : clusters) {
            // Checked before any division, so the total can never be zero. A locus with no
            // clusters runs neither loop.
            if (cluster.reads.empty()) {
                throw std::runtime_error{"Empty cluster in frequency calculation."};
            }
            total += static_cast<double>(cluster.reads.size());
        }
        for (ClusterInfo& cluster : clusters) {
            cluster.frequency = static_cast<double>(cluster.reads.size()) / total;
        }
    }
}

}  // namespace Selvo
}  // namespace Nuvora
