#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Nuvora {
namespace Selvo {

/// One assigned read. Read assignment fills the identity, guide and length
/// fields; orientation, clustering and the cluster ranks complete the rest.
/// It is also one line of the read-information table.
struct ReadInfo {
    /// The read went into its locus graph as its reverse complement.
    bool reverse = false;
    std::string name;
    /// Group name of the best guide: the group of the read's locus.
    std::string guide;
    /// Path of the read file exactly as listed in the read input.
    std::string readFile;
    /// Full record name of the second-best guide; "NA" with a single guide.
    std::string secondGuide;
    /// Variant bit string, "bp-<rounded length>" or "NA"; empty until clustered.
    std::string label;
    /// Unique guide k-mer hits over all guides.
    uint32_t totalHits = 0;
    uint32_t bestHits = 0;
    uint32_t secondHits = 0;
    /// bestHits / (secondHits + bestHits).
    double bestShare = 0.0;
    /// Cluster number in the locus; after regrouping, its rank by read count.
    int32_t cluster = 0;
    double clusterProb = 0.0;
    /// Mean base quality; -1 for reads from FASTA.
    float meanQv = 0.0f;
    /// Bases used for assignment (after homopolymer compression if applied).
    uint32_t length = 0;
    /// Length rounded to the nearest hundred, halves upwards.
    int32_t roundedLength = 0;
};

/// One locus: the reads of one read file assigned to one guide group.
/// Ordered by read file, then group, both byte-wise.
struct LocusKey {
    std::string readFile;
    std::string groupName;

    friend auto operator<=>(const LocusKey&, const LocusKey&) = default;
    friend bool operator==(const LocusKey&, const LocusKey&) = default;
};

/// Reads of one locus by read name (byte-wise order).
using ReadsByName = std::map<std::string, ReadInfo>;

/// Every locus that received a read, with its reads by name.
using LocusReadMap = std::map<LocusKey, ReadsByName>;

/// One cluster of a locus. Ordered by read file, group, then cluster number.
struct ClusterKey {
    std::string readFile;
    std::string groupName;
    int32_t cluster = 0;

    friend auto operator<=>(const ClusterKey&, const ClusterKey&) = default;
    friend bool operator==(const ClusterKey&, const ClusterKey&) = default;
};

/// One cluster with its reads. A new record is all zeros and
/// empty texts; consensus, frequency and chimera fields stay so when
/// consensus generation is switched off.
struct ClusterInfo {
    /// At least 1.0 means chimeric.
    double chimeraScore = 0.0;
    /// Share of the locus's clustered reads in this cluster.
    double frequency = 0.0;
    /// Identifiers of a chimera's parent clusters (the labeller's "N/A" when none).
    std::string leftParent;
    std::string rightParent;
    /// Sample name of the read file.
    std::string sample;
    std::string readFile;
    std::string groupName;
    /// Cluster number in the locus; after regrouping, its rank (0 = most reads).
    int32_t cluster = 0;
    /// Number of clusters found for the locus.
    int32_t locusClusters = 0;
    /// Empty when no consensus was made.
    std::string consensus;
    ReadsByName reads;
};

using ClusterMap = std::map<ClusterKey, ClusterInfo>;

/// Clusters of each locus, largest first, numbered by that rank.
using LocusClusterMap = std::map<LocusKey, std::vector<ClusterInfo>>;

/// Files assigned reads by locus (read file, guide group) and read name, in
/// the given order: a later read with the same name in the same locus
/// replaces the earlier one. The table holds copies of the reads, made
/// together; pass the list with std::move when it is not needed afterwards,
/// so that it is freed on return.
LocusReadMap FileReadsByLocus(std::vector<ReadInfo> reads);

}  // namespace Selvo
}  // namespace Nuvora
