#include "nuvora/cluster/LabelChimeras.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <tuple>

#include "nuvora/cluster/ChimeraLabeler.h"

namespace Nuvora {
namespace Selvo {
namespace {

constexpr double MinChimeraScore = 1.0;
constexpr uint64_t MaxTestedAbundance = 100;

/// The name of a cluster as a parent: "<sample>_<group>_<cluster>".
std::string ChimeraId(const ClusterInfo& cluster)
{
    return cluster.sample + "_" + cluster.groupName + "_" + std::to_string(cluster.cluster);
}

/// One cluster of a read file in the order the labeller takes them.
struct Entry {
    const ClusterInfo* cluster;
    std::string groupName;
    uint64_t readCount;
    size_t walkIndex;
};

/// Labels the clusters of one read file, largest first; among equal read
/// counts the cluster met later in the walk of the loci goes first.
void LabelReadFile(const std::string& readFile, const LocusClusterMap& loci,
                   std::map<ClusterKey, ChimeraLabel>& labels)
{
    std::vector<Entry> entries;
    for (const auto& [locus, clusters] : loci) {
        if (locus.readFile != readFile) continue;
        for (const ClusterInfo& cluster : clusters) {
            entries.push_back({&cluster, locus.groupName, cluster.reads.size(), entries.size()});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.readCount, a.walkIndex) > std::tie(b.readCount, b.walkIndex);
    });

    std::vector<std::string> ids;
    std::vector<std::string> sequences;
    std::vector<uint64_t> abundances;
    for (const Entry& entry : entries) {
        ids.push_back(ChimeraId(*entry.cluster));
        sequences.push_back(entry.cluster->consensus);
        abundances.push_back(entry.readCount);
    }
    ChimeraLabeler labeler{MinChimeraScore, MaxTestedAbundance, false};
    std::vector<ChimeraLabel> results = labeler.LabelSequences(ids, sequences, abundances);
    if (results.size() != entries.size()) {
        throw std::runtime_error("Cluster count != chimera label count.");
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        labels.insert_or_assign(
            ClusterKey{readFile, entries[i].groupName, entries[i].cluster->cluster},
            std::move(results[i]));
    }
}

}  // namespace

void LabelChimeras(LocusClusterMap& loci)
{
    std::set<std::string> readFiles;
    for (const auto& [locus, clusters] : loci) readFiles.insert(locus.readFile);

    // Keyed by read file rather than by the id the labeller sees, so that two
    // read files with the same sample name keep their own labels.
    std::map<ClusterKey, ChimeraLabel> labels;
    for (const std::string& readFile : readFiles) LabelReadFile(readFile, loci, labels);

    std::vector<std::pair<ClusterInfo*, const ChimeraLabel*>> updates;
    for (auto& [locus, clusters] : loci) {
        for (ClusterInfo& cluster : clusters) {
            const auto found =
                labels.find(ClusterKey{locus.readFile, locus.groupName, cluster.cluster});
            if (found == labels.end()) {
                throw std::runtime_error("missing chimera data.\"" + ChimeraId(cluster) + "\"");
            }
            updates.emplace_back(&cluster, &found->second);
        }
    }
    for (const auto& [cluster, label] : updates) {
        cluster->chimeraScore = label->score;
        cluster->leftParent = label->leftParent;
        cluster->rightParent = label->rightParent;
    }
}

}  // namespace Selvo
}  // namespace Nuvora
