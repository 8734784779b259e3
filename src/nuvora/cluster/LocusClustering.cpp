#include "nuvora/cluster/LocusClustering.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "logging/LogMessage.h"
#include "nuvora/cluster/BubbleFilter.h"
#include "nuvora/cluster/ClusterRunFiles.h"
#include "nuvora/cluster/InOrderLog.h"
#include "nuvora/cluster/LocusGraph.h"
#include "nuvora/cluster/LocusNames.h"
#include "nuvora/cluster/MixtureModel.h"
#include "nuvora/cluster/OutputFileSet.h"
#include "nuvora/cluster/ReadPreparation.h"
#include "parallel/FireAndForget.h"
#include "rellix/files/OutputNameCheck.h"
#include "utility/FileIdentity.h"

namespace Nuvora {
namespace Selvo {

namespace {

/// Moves the read out of its locus into cluster c and writes its cluster
/// fields. The map node itself moves, so filing a read allocates nothing: the
/// clusters end up holding the very reads the locus table held, and no second
/// copy of a million reads exists at any time.
void FileRead(ClusterMap& clusters, ReadsByName& reads, const std::string& name, int32_t c,
              double probability, std::string label, int32_t locusClusters)
{
    auto node = reads.extract(name);
    if (node.empty()) throw std::runtime_error{"duplicate read name in clustering."};
    ReadInfo& read = node.mapped();
    auto& cluster = clusters[ClusterKey{read.readFile, read.guide, c}];
    read.cluster = c;
    read.clusterProb = probability;
    read.label = std::move(label);
    cluster.locusClusters = locusClusters;
    cluster.sample = SampleName(read.readFile);
    cluster.readFile = read.readFile;
    cluster.groupName = read.guide;
    cluster.cluster = read.cluster;
    cluster.reads.insert(std::move(node));
}

}  // namespace

int32_t AdjustedFilter(int32_t filter, double minVarFrequency, size_t depth)
{
    const auto reads = static_cast<double>(depth);
    if (static_cast<double>(filter) / reads >= minVarFrequency) return filter;
    return std::max(filter, static_cast<int32_t>(std::ceil(reads * minVarFrequency)));
}

std::vector<Tessel::ReadVariants> MakeReadVariants(const std::vector<Tessel::Bubble>& kept,
                                                   const Tessel::KnockGraph& graph)
{
    const auto table = graph.ReadIds();
    std::vector<std::pair<uint32_t, std::string>> reads;
    reads.reserve(table.size());
    for (const auto& [name, id] : table) reads.emplace_back(id, name);
    std::sort(reads.begin(), reads.end());

    // One pass over the bubbles' read lists, rather than a scan of every
    // bubble per read, keeps deep loci linear.
    constexpr size_t kAbsent = ~size_t{0};
    const size_t maxId = reads.empty() ? 0 : reads.back().first;
    std::vector<size_t> slotOfId(maxId + 1, kAbsent);
    for (size_t slot = 0; slot < reads.size(); ++slot) slotOfId[reads[slot].first] = slot;
    std::vector<std::string> bits(reads.size(), std::string(kept.size(), '0'));
    for (size_t v = 0; v < kept.size(); ++v) {
        for (const auto& [id, nodes] : kept[v].leftReads) {
            if (id < slotOfId.size() && slotOfId[id] != kAbsent) bits[slotOfId[id]][v] = '1';
        }
    }

    std::vector<Tessel::ReadVariants> variants;
    variants.reserve(reads.size());
    for (size_t slot = 0; slot < reads.size(); ++slot) {
        variants.emplace_back(reads[slot].second, reads[slot].first, bits[slot]);
    }
    return variants;
}

bool WritesLocusGraphs(const KivSettings& settings)
{
    return settings.logLevel <= Logging::LogLevel::DEBUG;
}

std::string DotFileName(const std::string& readFile, const std::string& group)
{
    std::string safeGroup = group;
    std::replace(safeGroup.begin(), safeGroup.end(), '/', '_');
    return readFile + "_" + safeGroup + ".dot";
}

namespace {

/// A locus's lines name the phase, whichever worker clustered it.
#define NUVORA_LOG_LOCUS(level) NUVORA_LOG_AS("ClusterReads", ::Nuvora::Logging::LogLevel::level)

/// What clustering one locus leaves for the whole run.
struct LocusResult {
    ClusterMap clusters;
    uint64_t tooShort = 0;
};

/// Debug output only: a graph that cannot be written is skipped. It is
/// checked and written as the run's other outputs are: it never replaces an
/// input or anything but a regular file or a link, an interrupt or a failure
/// leaves no part of it behind, and an earlier file stays whole until the
/// new one is complete.
void WriteLocusDot(const Tessel::KnockGraph& graph, const std::string& fileName,
                   const Utility::NamedFileIdentities& inputs)
{
    try {
        BAM::OutputNameCheck::Check({fileName}, inputs);
        OutputFileSet dot{{fileName}};
        dot.Stream(0) << graph.ToDot();
        dot.Commit();
    } catch (const std::exception& e) {
        NUVORA_LOG_LOCUS(DEBUG) << "Graph file not written: " << e.what();
    }
}

/// `inputs`: the run's inputs, which a graph file may not replace.
LocusResult ClusterLocus(const LocusKey& locus, ReadsByName& reads, const KivSettings& settings,
                         const Utility::NamedFileIdentities& inputs)
{
    LocusResult result;
    auto& clusters = result.clusters;
    const auto& file = locus.readFile;
    const auto& group = locus.groupName;
    auto graph = BuildKFG(file, reads, settings.kmerSize, settings.noHpc, settings.trimEnds,
                          settings.minReadQv, settings.maxAmpliconSize, &result.tooShort);

    // Filing moves the reads out of `reads`, so its size is taken now.
    const size_t depth = reads.size();
    const auto threshold = AdjustedFilter(settings.filter, settings.minVarFrequency, depth);
    NUVORA_LOG_LOCUS(DEBUG) << "Adjusting filter from: " << settings.filter << " to: " << threshold
                            << " read depth: " << depth;
    NUVORA_LOG_LOCUS(DEBUG) << "N nodes before filtering: " << graph.NumNodes();
    graph.RemoveNodesByReadCount(threshold, false);
    NUVORA_LOG_LOCUS(DEBUG) << "N nodes after filtering: " << graph.NumNodes();
    if (WritesLocusGraphs(settings)) WriteLocusDot(graph, DotFileName(file, group), inputs);

    const auto bubbles = graph.FindBubbles();
    const auto kept = FilterBubbles(bubbles, settings);
    auto variants = MakeReadVariants(kept, graph);
    int32_t found = 0;

    if (!kept.empty()) {
        MixtureModel model{variants, settings.fixedClusterCount, settings.emIterations};
        NUVORA_LOG_LOCUS(DEBUG) << ": \n starting cluster params:" << model.ToString() << "\n ";
        model.Fit(variants);
        found = MixtureModel::CountClusters(variants, 0);
        NUVORA_LOG_LOCUS(DEBUG) << ": \n final cluster params:" << model.ToString() << "\n ";
        for (const auto& v : variants) {
            NUVORA_LOG_LOCUS(DEBUG) << v.ToString();
        }
        for (const auto& v : variants) {
            const auto c = v.ClusterAssignment();
            FileRead(clusters, reads, v.Name(), c, v.ClusterProbability(c), v.VariantString(),
                     found);
        }
    } else if (!variants.empty() && !settings.noClusterByLength) {
        const auto ranks = LengthRanks(reads);
        found = static_cast<int32_t>(ranks.size());
        for (const auto& v : variants) {
            const int32_t length = reads.at(v.Name()).roundedLength;
            FileRead(clusters, reads, v.Name(), ranks.at(length), 1.0,
                     "bp-" + std::to_string(length), found);
        }
    } else if (!variants.empty()) {
        found = 1;
        for (const auto& v : variants) FileRead(clusters, reads, v.Name(), 0, 1.0, "NA", 1);
    }

    NUVORA_LOG_LOCUS(INFO) << "Clustered sample: " << file << " locus: " << group
                           << " nreads: " << depth << " nvariants before filter: " << bubbles.size()
                           << " nvariants after filter: " << kept.size() << " nclusters: " << found
                           << "\n";
    return result;
}

/// One locus on the worker pool: its result or failure.
struct LocusTask {
    LocusReadMap::value_type* locus = nullptr;
    LocusResult result;
    std::exception_ptr failure;
};

/// The loci in the order their tasks are submitted: the most bases first,
/// so that a deep locus does not start last and run on alone. Equal work
/// keeps locus order.
std::vector<size_t> LargestFirst(const std::vector<LocusTask>& tasks)
{
    std::vector<std::pair<uint64_t, size_t>> work;
    work.reserve(tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
        uint64_t bases = 0;
        for (const auto& [name, read] : tasks[i].locus->second) bases += read.length;
        work.emplace_back(bases, i);
    }
    std::stable_sort(work.begin(), work.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<size_t> order;
    order.reserve(work.size());
    for (const auto& [bases, index] : work) order.push_back(index);
    return order;
}

}  // namespace

ClusterMap ClusterReads(LocusReadMap& loci, const KivSettings& settings)
{
    std::vector<LocusTask> tasks(loci.size());
    size_t index = 0;
    for (auto& locus : loci) tasks[index++].locus = &locus;
    // Found once for every graph file; only graphs are checked against them.
    const Utility::NamedFileIdentities inputs{
        WritesLocusGraphs(settings) ? ClusterInputFiles(settings) : std::vector<std::string>{}};
    // A run logs as if the loci had been clustered one after another.
    InOrderLog log{tasks.size()};
    {
        const uint64_t workers = std::max<uint64_t>(settings.numThreads, 1);
        Parallel::FireAndForget pool{workers, 2 * workers};
        for (const size_t i : LargestFirst(tasks)) {
            pool.Submit([&tasks, &log, &settings, &inputs, i] {
                LocusTask& task = tasks[i];
                if (!log.AfterFailure(i)) {
                    const Logging::LogCapture::Scope scope{log.Lines(i)};
                    try {
                        task.result =
                            ClusterLocus(task.locus->first, task.locus->second, settings, inputs);
                    } catch (...) {
                        task.failure = std::current_exception();
                    }
                }
                log.Finished(i, task.failure != nullptr);
            });
        }
        pool.JoinAll();
    }

    // The first failure in locus order is the one a run of one locus after
    // another would have met.
    ClusterMap clusters;
    uint64_t tooShort = 0;
    for (auto& task : tasks) {
        if (task.failure) {
            log.DiscardRest();
            std::rethrow_exception(task.failure);
        }
        clusters.merge(task.result.clusters);
        tooShort += task.result.tooShort;
    }
    if (tooShort > 0) {
        NUVORA_LOG_WARN << "Skipped " << tooShort
                        << " read(s) too short for the k-mer size after trimming.";
    }
    return clusters;
}

}  // namespace Selvo
}  // namespace Nuvora
