#include "nuvora/cluster/LabelChimeras.h"

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "nuvora/cluster/ChimeraLabeler.h"
#include "parallel/FireAndForget.h"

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

void LabelChimeras(LocusClusterMap& loci, const uint64_t numThreads)
{
    std::set<std::string> readFiles;
    for (const auto& [locus, clusters] : loci) readFiles.insert(locus.readFile);

    // One task per read file, each with its own labels; keyed by read file
    // rather than by the id the labeller sees, so that two read files with
    // the same sample name keep their own labels.
    struct Task {
        const std::string* readFile;
        std::map<ClusterKey, ChimeraLabel> labels;
        std::exception_ptr failure;
    };
    std::vector<Task> tasks;
    for (const std::string& readFile : readFiles) tasks.push_back({&readFile, {}, {}});
    {
        const uint64_t workers = std::max<uint64_t>(numThreads, 1);
        Parallel::FireAndForget pool{workers, 2 * workers};
        for (Task& task : tasks) {
            pool.Submit([&task, &loci] {
                try {
                    LabelReadFile(*task.readFile, loci, task.labels);
                } catch (...) {
                    task.failure = std::current_exception();
                }
            });
        }
        pool.JoinAll();
    }
    // The first failure in read-file order is the one a run of one read
    // file after another would have met.
    std::map<ClusterKey, ChimeraLabel> labels;
    for (Task& task : tasks) {
        if (task.failure) std::rethrow_exception(task.failure);
        labels.merge(task.labels);
    }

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
