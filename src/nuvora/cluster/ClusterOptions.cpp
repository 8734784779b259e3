/*
 * Defines each command-line option and positional argument of the cluster tool as a constant built
 * from a JSON description of its name, help text, value type, default and visibility. The
 * interface adds these objects to parse arguments, and the settings look parsed values up by the
 * same objects. A JSON type of "double" is read as a float option. The escaped slash in the
 * bubble-path-filter text reads back as a plain slash. Seven options are marked hidden:
 * bubble-path-filter, kmer-size, no-indel, no-hpc, min-path-coverage, max-cluster-count and
 * skip-consensus.
 */
#include "nuvora/cluster/ClusterOptions.h"

namespace Nuvora {
namespace Selvo {
namespace ClusterOptions {

// clang-format off
const CLI_v2::Option BubblePathFilter{R"({
    "names" : ["bubble-path-filter"],
    "description" : "Read membership in a bubble path, D = (N_readKmers \/ N_pathKmers ). Reads greater than D will be kept.",
    "type" : "double",
    "default" : 0.5,
    "hidden" : true
})"};

const CLI_v2::Option Filter{R"({
    "names" : ["filter"],
    "description" : "Low coverage kmer count cutoff. Automatically adjusted by min-var-frequency.",
    "type" : "int",
    "default" : 3
})"};

const CLI_v2::Option TrimEnds{R"({
    "names" : ["trim-ends"],
    "description" : "Number of bases to trim from both sides of reads during graph construction.",
    "type" : "int",
    "default" : 20
})"};

const CLI_v2::Option KmerSize{R"({
    "names" : ["kmer-size"],
    "description" : "Kmer size, not to exceed 31, length must be odd.",
    "type" : "int",
    "default" : 31,
    "hidden" : true
})"};

// Each "no-" switch defaults to false, so the behaviour it names stays on unless the flag is
// given.
const CLI_v2::Option NoIndel{R"({
    "names" : ["no-indel"],
    "description" : "Skip putative indels.",
    "type" : "bool",
    "default" : false,
    "hidden" : true
})"};

const CLI_v2::Option MinVarFrequency{R"({
    "names" : ["min-var-frequency"],
    "description" : "Minimum variant frequency.",
    "type" : "double",
    "default" : 0.05
})"};

const CLI_v2::Option NoHpc{R"({
    "names" : ["no-hpc"],
    "description" : "Disable homopolymer compression for variant detection, and cluster filtering.",
    "type" : "bool",
    "default" : false,
    "hidden" : true
})"};

const CLI_v2::Option MinPathCoverage{R"({
    "names" : ["min-path-coverage"],
    "description" : "Low coverage for bubble path cutoff.",
    "type" : "int",
    "default" : 2,
    "hidden" : true
})"};

const CLI_v2::Option FixedClusterCount{R"({
    "names" : ["fixed-cluster-count"],
    "description" : "Maximum number of clusters per locus/guide-group.",
    "type" : "int",
    "default" : 10
})"};

const CLI_v2::Option MaxClusterCount{R"({
    "names" : ["max-cluster-count"],
    "description" : "Inclusive upper bound on the number of possible clusters. To use cluster inference, set fix-cluster-count to zero.",
    "type" : "int",
    "default" : 10,
    "hidden" : true
})"};

const CLI_v2::Option EmIterations{R"({
    "names" : ["em-iterations"],
    "description" : "Number of iterations to run expectation maximization.",
    "type" : "int",
    "default" : 300
})"};

const CLI_v2::Option NoClusterByLength{R"({
    "names" : ["no-cluster-by-length"],
    "description" : "Disable fallback length clustering if no variants were discovered.",
    "type" : "bool",
    "default" : false
})"};

const CLI_v2::Option MinClusterFrequency{R"({
    "names" : ["min-cluster-frequency"],
    "description" : "Low frequency cluster cutoff.",
    "type" : "double",
    "default" : 0.1
})"};

// This option and min-cluster-frequency go into ClusterFilterSettings. A cluster with 4 reads
// fails, while one with 5 passes, so the count is an inclusive minimum. A cluster whose frequency
// is below 0.1, such as 0.05, fails as low-frequency.
const CLI_v2::Option MinClusterReadCount{R"({
    "names" : ["min-cluster-read-count"],
    "description" : "Low read count cluster cutoff.",
    "type" : "int",
    "default" : 5
})"};

// The phase runner passes this value, together with trim-ends, min-read-qv and max-amplicon-size,
// to the consensus step.
const CLI_v2::Option MaxConsensusReads{R"({
    "names" : ["max-consensus-reads"],
    "description" : "Maximum number of reads to use per cluster consensus.",
    "type" : "int",
    "default" : 100
})"};

const CLI_v2::Option SkipConsensus{R"({
    "names" : ["skip-consensus"],
    "description" : "Skip consensus generation.",
    "type" : "bool",
    "default" : false,
    "hidden" : true
})"};

const CLI_v2::Option OffTargetGroups{R"({
    "names" : ["off-target-groups"],
    "description" : "Group names to exclude, i.e. these loci are off-target (not amplified).",
    "type" : "string"
})"};

const CLI_v2::Option MaxAmpliconSize{R"({
    "names" : ["max-amplicon-size"],
    "description" : "Upper read length cutoff, longer reads will be skipped.",
    "type" : "int",
    "default" : 15000
})"};

// Declared "float" with the integer literal 20; the parsed default is still the floating value
// 20.0.
const CLI_v2::Option MinReadQv{R"({
    "names" : ["min-read-qv"],
    "description" : "Low read QV cutoff.",
    "type" : "float",
    "default" : 20
})"};

// None of the three positional definitions states that it is required, yet the parsed data marks
// each of them required.
const CLI_v2::PositionalArgument GuideInput{R"({
    "name" : "guide input",
    "description" : "Guide sequence(s) in fasta format. A FOFN can be provide for multiple files.",
    "type" : "file"
})"};

const CLI_v2::PositionalArgument ReadInput{R"({
    "name" : "read input",
    "description" : "De-multiplexed Vyra reads in fastq format. A FOFN can be provide for multiple files.",
    "type" : "file"
})"};

// Has no "type" key, so the parsed argument takes the STRING type.
const CLI_v2::PositionalArgument Prefix{R"({
    "name" : "prefix",
    "description" : "Output prefix for run."
})"};
// clang-format on

}  // namespace ClusterOptions
}  // namespace Selvo
}  // namespace Nuvora
