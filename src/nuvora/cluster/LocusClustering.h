#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "nuvora/cluster/ClusterModel.h"
#include "nuvora/cluster/KivSettings.h"
#include "tessel/Bubble.h"
#include "tessel/KnockGraph.h"
#include "tessel/ReadVariants.h"

namespace Nuvora {
namespace Selvo {

/// Clusters the reads of every locus and files them into clusters keyed by
/// (read file, group, cluster number). The loci run as tasks on
/// settings.numThreads workers, the deepest first; the result, the log
/// lines (each locus's together, loci in map order) and the error of a
/// failed locus (the first in map order) are those of a run of one locus
/// after another.
///
/// Per locus: the oriented k-mer graph of its reads, cut to the k-mers held
/// by at least AdjustedFilter reads; its bubbles, filtered by FilterBubbles;
/// one variant bit per kept bubble for every read in the graph; then the
/// haplotype mixture model over those bits. Without a kept bubble the reads
/// are clustered by rounded length ("bp-<length>"), or all put in one "NA"
/// cluster with noClusterByLength. Reads left out of the graph are in no
/// cluster. Writes meanQv and reverse of every read of a graph in place,
/// then moves each clustered read, with its cluster, clusterProb and label
/// written, out of `loci` into its cluster: `loci` keeps only the reads of no
/// cluster. When WritesLocusGraphs, each locus graph is also written as
/// DOT to DotFileName, unless that name is one of the run's inputs
/// (ClusterInputFiles) or holds anything but a regular file or a link: a
/// graph that cannot be written is skipped with a DEBUG line saying why.
ClusterMap ClusterReads(LocusReadMap& loci, const KivSettings& settings);

/// Whether a run writes its locus graphs: at log level TRACE or DEBUG.
bool WritesLocusGraphs(const KivSettings& settings);

/// The coverage threshold of the locus graph: filter, raised to
/// ceil(depth x minVarFrequency) when filter is a smaller share of the
/// depth than minVarFrequency.
int32_t AdjustedFilter(int32_t filter, double minVarFrequency, size_t depth);

/// One record per read of the graph, in read id order, with bit v set when
/// the read is on the left branch of kept bubble v.
std::vector<Tessel::ReadVariants> MakeReadVariants(const std::vector<Tessel::Bubble>& kept,
                                                   const Tessel::KnockGraph& graph);

/// readFile + "_" + group + ".dot", beside the read file. A '/' in the
/// group becomes '_', so that group names cannot point elsewhere.
std::string DotFileName(const std::string& readFile, const std::string& group);

}  // namespace Selvo
}  // namespace Nuvora
