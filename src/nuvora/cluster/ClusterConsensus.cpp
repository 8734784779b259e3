#include "nuvora/cluster/ClusterConsensus.h"

#include <spoa/spoa.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "logging/LogMessage.h"
#include "nuvora/cluster/ReadPreparation.h"
#include "nuvora/cluster/UpperCaseBases.h"
#include "parallel/FireAndForget.h"
#include "rellix/IndexedFastqReader.h"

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

/// Keeps the aligner's matrices ahead of the growing graph.
///
/// The engine sizes its matrices to exactly the graph and read at hand, so
/// as the graph gains nodes with every read it would drop and allocate a
/// new matrix of hundreds of megabytes per alignment, and the fresh pages
/// would cost more than the alignment itself. Reserving room for half as
/// many nodes again each time the graph outgrows the room, and a little
/// more read length, makes that a handful of allocations per cluster. The
/// alignments do not depend on the reserve.
class AlignmentReserve {
public:
    explicit AlignmentReserve(spoa::AlignmentEngine& engine) : engine_{engine} {}

    void Before(const size_t readLength, const size_t graphNodes)
    {
        const size_t rows = graphNodes + 1;
        if (readLength <= length_ && rows <= rows_) return;
        length_ = std::max(length_, readLength + LengthSlack);
        // The engine reserves (read length x alphabet size) rows.
        const size_t wanted = rows + rows / 2;
        const size_t factor =
            std::clamp<size_t>((wanted + length_ - 1) / length_, 1, MaxAlphabetSize);
        engine_.Prealloc(static_cast<uint32_t>(length_), static_cast<uint8_t>(factor));
        rows_ = length_ * factor;
    }

private:
    static constexpr size_t LengthSlack = 128;
    static constexpr size_t MaxAlphabetSize = 255;

    spoa::AlignmentEngine& engine_;
    size_t length_ = 0;
    size_t rows_ = 0;
};

}  // namespace

namespace {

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

}  // namespace

void GenConsensus(ClusterMap& clusters, const int32_t trimEnds, const uint64_t numThreads,
                  const int32_t maxConsensusReads, const float minReadQv,
                  const int32_t maxAmpliconSize)
{
    Parallel::FireAndForget pool{numThreads, 2 * numThreads};
    for (ClusterInfo* task : LargestFirst(clusters, maxConsensusReads)) {
        pool.Submit([=] {
            ClusterConsensus(task, trimEnds, maxConsensusReads, minReadQv, maxAmpliconSize);
        });
    }
    pool.JoinAll();
}

void ClusterConsensus(ClusterInfo* cluster, const int32_t trimEnds, const int32_t maxConsensusReads,
                      const float minReadQv, const int32_t maxAmpliconSize)
{
    const auto engine =
        spoa::AlignmentEngine::Create(spoa::AlignmentType::kSW, 1, -2, -2);  // linear gaps
    spoa::Graph graph;
    AlignmentReserve reserve{*engine};
    BAM::IndexedFastqReader reader{cluster->readFile};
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
        if (n > 0) {
            reserve.Before(bases.size(), graph.nodes().size());
            alignment = engine->Align(bases, graph);
        }
        graph.AddAlignment(alignment, bases, record.quality);
        if (++n > maxConsensusReads) break;
    }
    if (n > 2) cluster->consensus = CoveredConsensus(graph, static_cast<uint32_t>(n / 2));
}

}  // namespace Selvo
}  // namespace Nuvora
