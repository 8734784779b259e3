#include "nuvora/cluster/LocusClustering.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "logging/LogMessage.h"
#include "nuvora/cluster/BubbleFilter.h"
#include "nuvora/cluster/LocusGraph.h"
#include "nuvora/cluster/LocusNames.h"
#include "nuvora/cluster/MixtureModel.h"
#include "nuvora/cluster/ReadPreparation.h"

namespace Nuvora {
namespace Selvo {

namespace {

/// Files the read into cluster c of its locus and writes its cluster fields.
void FileRead(ClusterMap& clusters, ReadInfo& read, int32_t c, double probability,
              std::string label, int32_t locusClusters)
{
    auto& cluster = clusters[ClusterKey{read.readFile, read.guide, c}];
    if (cluster.reads.count(read.name) != 0) {
        throw std::runtime_error{"duplicate read name in clustering."};
    }
    read.cluster = c;
    read.clusterProb = probability;
    read.label = std::move(label);
    cluster.locusClusters = locusClusters;
    cluster.sample = SampleName(read.readFile);
    cluster.readFile = read.readFile;
    cluster.groupName = read.guide;
    cluster.cluster = read.cluster;
    cluster.reads[read.name] = read;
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

std::string DotFileName(const std::string& readFile, const std::string& group)
{
    std::string safeGroup = group;
    std::replace(safeGroup.begin(), safeGroup.end(), '/', '_');
    return readFile + "_" + safeGroup + ".dot";
}

ClusterMap ClusterReads(LocusReadMap& loci, const KivSettings& settings)
{
    ClusterMap clusters;
    uint64_t tooShort = 0;
    for (auto& [locus, reads] : loci) {
        const auto& file = locus.readFile;
        const auto& group = locus.groupName;
        auto graph = BuildKFG(file, reads, settings.kmerSize, settings.noHpc, settings.trimEnds,
                              settings.minReadQv, settings.maxAmpliconSize, &tooShort);

        const auto threshold =
            AdjustedFilter(settings.filter, settings.minVarFrequency, reads.size());
        NUVORA_LOG_DEBUG << "Adjusting filter from: " << settings.filter << " to: " << threshold
                         << " read depth: " << reads.size();
        NUVORA_LOG_DEBUG << "N nodes before filtering: " << graph.NumNodes();
        graph.RemoveNodesByReadCount(threshold, false);
        NUVORA_LOG_DEBUG << "N nodes after filtering: " << graph.NumNodes();
        // Debug output only: a file that cannot be written is skipped.
        if (settings.logLevel <= Logging::LogLevel::DEBUG) graph.WriteDot(DotFileName(file, group));

        const auto bubbles = graph.FindBubbles();
        const auto kept = FilterBubbles(bubbles, settings);
        auto variants = MakeReadVariants(kept, graph);
        int32_t found = 0;

        if (!kept.empty()) {
            MixtureModel model{variants, settings.fixedClusterCount, settings.emIterations};
            NUVORA_LOG_DEBUG << ": \n starting cluster params:" << model.ToString() << "\n ";
            model.Fit(variants);
            found = MixtureModel::CountClusters(variants, 0);
            NUVORA_LOG_DEBUG << ": \n final cluster params:" << model.ToString() << "\n ";
            for (const auto& v : variants) NUVORA_LOG_DEBUG << v.ToString();
            for (const auto& v : variants) {
                const auto c = v.ClusterAssignment();
                FileRead(clusters, reads.at(v.Name()), c, v.ClusterProbability(c),
                         v.VariantString(), found);
            }
        } else if (!variants.empty() && !settings.noClusterByLength) {
            const auto ranks = LengthRanks(reads);
            found = static_cast<int32_t>(ranks.size());
            for (const auto& v : variants) {
                auto& read = reads.at(v.Name());
                FileRead(clusters, read, ranks.at(read.roundedLength), 1.0,
                         "bp-" + std::to_string(read.roundedLength), found);
            }
        } else if (!variants.empty()) {
            found = 1;
            for (const auto& v : variants) FileRead(clusters, reads.at(v.Name()), 0, 1.0, "NA", 1);
        }

        NUVORA_LOG_INFO << "Clustered sample: " << file << " locus: " << group
                        << " nreads: " << reads.size()
                        << " nvariants before filter: " << bubbles.size()
                        << " nvariants after filter: " << kept.size() << " nclusters: " << found
                        << "\n";
    }
    if (tooShort > 0) {
        NUVORA_LOG_WARN << "Skipped " << tooShort
                        << " read(s) too short for the k-mer size after trimming.";
    }
    return clusters;
}

}  // namespace Selvo
}  // namespace Nuvora
