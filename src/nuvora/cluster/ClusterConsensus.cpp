#include "nuvora/cluster/ClusterConsensus.h"

#include <spoa/spoa.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "logging/LogMessage.h"
#include "nuvora/cluster/ConsensusAligner.h"
#include "nuvora/cluster/ReadPreparation.h"
#include "nuvora/cluster/UpperCaseBases.h"
#include "parallel/FireAndForget.h"
#include "rellix/fastx/IndexedFastqReader.h"

namespace Nuvora {
namespace Selvo {
namespace {

constexpr int32_t MaxDistanceFromModeLength = 100;

/// Consensus warnings name the task that logs them, as the other per-read
/// warnings of the cluster tool do.
#define NUVORA_LOG_TASK_WARN NUVORA_LOG_AS("operator()", ::Nuvora::Logging::LogLevel::WARN)

/// The heaviest path, keeping the nodes that at least minCoverage of the
/// aligned reads pass through.
std::string CoveredConsensus(spoa::Graph& graph, const uint32_t minCoverage)
{
    graph.GenerateConsensus();
    std::string consensus;
    for (const spoa::Graph::Node* node : graph.consensus()) {
        if (node->Coverage() >= minCoverage) consensus += graph.decoder(node->code);
    }
    return consensus;
}

/// The clusters in the order their consensus tasks are submitted: the most
/// work first, so that the largest cluster does not start last and run on
/// alone while the other workers idle. Work grows with the reads aligned
/// (at most maxConsensusReads + 1) times the square of the read length (the
/// alignment matrix). Equal work keeps the map's order. Each task writes only
/// its own cluster, so the order changes no result.
std::vector<ClusterInfo*> LargestFirst(ClusterMap& clusters, int32_t maxConsensusReads)
{
    std::vector<std::pair<double, ClusterInfo*>> tasks;
    tasks.reserve(clusters.size());
    for (auto& [key, cluster] : clusters) {
        const double reads = std::min<double>(static_cast<double>(cluster.reads.size()),
                                              static_cast<double>(maxConsensusReads) + 1);
        const double length = cluster.reads.empty() ? 0 : ModeRoundedLength(cluster.reads);
        tasks.emplace_back(reads * length * length, &cluster);
    }
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ClusterInfo*> order;
    order.reserve(tasks.size());
    for (const auto& task : tasks) order.push_back(task.second);
    return order;
}

/// The reads a consensus may fetch. Its reader indexes these alone: eight
/// workers each holding the index of a whole read file of a million-read
/// run would hold a hundred megabytes or more, beside the aligners.
std::vector<std::string> ReadNames(const ReadsByName& reads)
{
    std::vector<std::string> names;
    names.reserve(reads.size());
    for (const auto& [name, read] : reads) names.push_back(name);
    return names;
}

}  // namespace

void GenConsensus(ClusterMap& clusters, const int32_t trimEnds, const uint64_t numThreads,
                  const int32_t maxConsensusReads, const float minReadQv,
                  const int32_t maxAmpliconSize)
{
    const std::vector<ClusterInfo*> tasks = LargestFirst(clusters, maxConsensusReads);
    // Declared before the pool, so that it outlives every task.
    AlignerShelf aligners{tasks.size()};
    Parallel::FireAndForget pool{numThreads, 2 * numThreads};
    for (ClusterInfo* task : tasks) {
        pool.Submit([=, &aligners] {
            const AlignerShelf::Lease aligner = aligners.Borrow();
            ClusterConsensus(task, trimEnds, maxConsensusReads, minReadQv, maxAmpliconSize,
                             *aligner);
        });
    }
    pool.JoinAll();
}

void ClusterConsensus(ClusterInfo* cluster, const int32_t trimEnds, const int32_t maxConsensusReads,
                      const float minReadQv, const int32_t maxAmpliconSize)
{
    ConsensusAligner aligner;
    ClusterConsensus(cluster, trimEnds, maxConsensusReads, minReadQv, maxAmpliconSize, aligner);
}

void ClusterConsensus(ClusterInfo* cluster, const int32_t trimEnds, const int32_t maxConsensusReads,
                      const float minReadQv, const int32_t maxAmpliconSize,
                      ConsensusAligner& aligner)
{
    spoa::Graph graph;
    BAM::IndexedFastqReader reader{cluster->readFile, ReadNames(cluster->reads)};
    const int32_t mode = ModeRoundedLength(cluster->reads);

    int32_t n = 0;
    for (const auto& [name, read] : cluster->reads) {
        if (std::abs(read.roundedLength - mode) > MaxDistanceFromModeLength) {
            NUVORA_LOG_TASK_WARN << "read: " << name << " rounded length: " << read.roundedLength
                                 << " skipped > 100 bp. from best length.";
            continue;
        }
        if (!HasMinQv(read.meanQv, minReadQv)) {
            NUVORA_LOG_TASK_WARN << LowQvWarning(name, read.meanQv, minReadQv);
            continue;
        }
        PreparedRead record = FetchRead(reader, name);
        UpperCaseBases(record.bases);
        TrimAndOrient(record, trimEnds, read.reverse);
        const std::string& bases = record.bases;
        if (static_cast<int32_t>(bases.size()) > maxAmpliconSize) continue;

        spoa::Alignment alignment;
        if (n > 0) alignment = aligner.Align(bases, graph);
        graph.AddAlignment(alignment, bases, record.quality);
        if (++n > maxConsensusReads) break;
    }
    if (n > 2) cluster->consensus = CoveredConsensus(graph, static_cast<uint32_t>(n / 2));
}

}  // namespace Selvo
}  // namespace Nuvora
