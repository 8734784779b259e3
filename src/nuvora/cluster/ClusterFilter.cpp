/*
 * Labels each cluster with the filters it fails and remembers its consensus so that later clusters
 * can be checked as duplicates. Apply compares the homopolymer-compressed consensus, forward and
 * reverse-complemented, against the forward sequences already stored in seen_ for the same sample.
 * It then stores the forward sequence. Results therefore depend on call order: of two identical
 * clusters, only the later one fails as a duplicate.
 */
#include "nuvora/cluster/ClusterFilter.h"

#include <algorithm>

#include "nuvora/cluster/LocusNames.h"
#include "nuvora/cluster/ReverseComplement.h"
#include "tessel/KmerParser.h"

namespace Nuvora {
namespace Selvo {

ClusterFilter::ClusterFilter(ClusterFilterSettings settings) : settings_{std::move(settings)} {}

bool ClusterFilter::Seen(const std::string& sample, const std::string& sequence) const
{
    const auto it = seen_.find(sample);
    return it != seen_.end() && it->second.count(sequence) > 0;
}

bool ClusterFilter::SeenInside(const std::string& sample, const std::string& sequence) const
{
    const auto it = seen_.find(sample);
    if (it == seen_.end()) return false;
    // A linear scan of the sample's set. An exact match also counts as containment, which is why
    // Apply calls this only when Seen returned false, so that one cluster gets one duplicate name,
    // not two.
    return std::any_of(it->second.begin(), it->second.end(), [&sequence](const std::string& s) {
        return s.find(sequence) != std::string::npos;
    });
}

std::string ClusterFilter::Apply(const ClusterInfo& cluster, double diversity)
{
    std::string forward = cluster.consensus;
    std::string reverse = cluster.consensus;
    ReverseComplement(reverse);
    Tessel::KmerParser::CompressHomopolymers(forward);
    Tessel::KmerParser::CompressHomopolymers(reverse);
    const std::string sample = SampleName(cluster.sample);
    const bool hasConsensus = !cluster.consensus.empty();

    std::string failed;
    // Appends the name on failure and returns the condition so that later checks can depend on it.
    // Each name starts with a space, giving for example "filters: fail-too-few-reads
    // fail-high-diversity".
    auto fail = [&failed](bool condition, const char* name) {
        if (condition) failed += name;
        return condition;
    };
    // A negative minimum is clamped to 0 before the cast to size_t, where it would otherwise
    // become huge; with 0 no cluster fails here.
    fail(cluster.reads.size() < static_cast<size_t>(std::max(settings_.minClusterReadCount, 0)),
         " fail-too-few-reads");
    fail(cluster.chimeraScore >= 1.0, " fail-high-chimera-score");
    fail(!hasConsensus, " fail-no-consensus-generated");
    fail(cluster.frequency < settings_.minClusterFrequency, " fail-cluster-is-low-frequency");
    fail(settings_.offTargetGroups.count(cluster.groupName) > 0, " fail-in-offtarget-list");
    // The hasConsensus guards are needed because an empty string is found inside any stored
    // sequence, and an earlier empty consensus is itself stored.
    if (!fail(hasConsensus && Seen(sample, forward), " fail-duplicate-cluster")) {
        fail(hasConsensus && SeenInside(sample, forward), " fail-duplicate-nested-cluster");
    }
    if (!fail(hasConsensus && Seen(sample, reverse), " fail-duplicate-cluster-reverse-comp")) {
        fail(hasConsensus && SeenInside(sample, reverse),
             " fail-duplicate-nested-cluster-reverse-comp");
    }
    fail(diversity > 0.5, " fail-high-diversity");

    // Stored after the checks so that a cluster never matches itself. Failed clusters and empty
    // consensuses are stored as well.
    seen_[sample].insert(std::move(forward));
    return "filters:" + (failed.empty() ? std::string{" none"} : failed);
}

}  // namespace Selvo
}  // namespace Nuvora
