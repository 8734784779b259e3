#pragma once

#include "cli2/Results.h"

namespace Nuvora {
namespace Selvo {

// The "cluster" tool. Its classes are named Kiv* and its namespace is Selvo
// (Nuvora::Selvo); everything in this folder belongs to it.
//
// One run, in order (file: what it does -> what it hands on):
//  1. KivSettings: reads the options -> KivSettings
//  2. ClusterOutput, OutputFileSet, ClusterRunFiles: checks where the
//     outputs go, and that none is an input, before any work
//  3. GuideInfo: guide loci -> each k-mer unique to one guide, with its guide
//  4. ReadAssigner (HitTable): every read of every read file to its best
//     guide group, one task per read file on the worker pool -> reads per
//     file and group
//  5. ClusterModel (FileReadsByLocus): filing by locus -> LocusReadMap
//  6. LocusClustering (ClusterReads), per locus: ReadPreparation and
//     LocusGraph build the k-mer graph, BubbleFilter keeps the variant
//     bubbles, MixtureModel clusters the variant vectors (or reads are
//     grouped by rounded length) -> ClusterMap
//  7. ClusterConsensus (GenConsensus): one consensus per cluster on the
//     worker pool, each worker keeping one ConsensusAligner (AlignerShelf)
//     -> consensus sequences in the ClusterMap
//  8. GroupClustersByLocus, ClusterFrequencies, LabelChimeras (ChimeraLabeler):
//     regrouping by locus, frequencies, chimera labels -> LocusClusterMap
//  9. ClusterFilter, ClusterDiversity, ClusterOutput (OutputFileSet): filters
//     and the three output files, moved into place all or none
// ClusterPhases runs steps 6 to 9; this runner runs the rest and calls it.

/// The runner of "tovra cluster": learns the guide loci, assigns every read
/// to a guide and files the reads by locus, then clusters, builds consensus
/// sequences and writes the outputs. Returns 0 when the run completes and 1
/// after logging the reason at ERROR (an empty prefix, no guide record);
/// every other failure leaves as an exception.
int KivRunner(const CLI_v2::Results& results);

}  // namespace Selvo
}  // namespace Nuvora
