#pragma once

#include <cstdint>
#include <string>

#include "logging/LogLevel.h"
#include "nuvora/cluster/InputFiles.h"

namespace Nuvora {
namespace CLI_v2 {
class Results;
}

namespace Selvo {

/// The settings of one "cluster" run, read from the command line before any
/// work starts. Integer options are refused (std::runtime_error naming the
/// option and the value) when they do not fit their field: counts and sizes
/// may not be negative, "kmer-size" must be 1 to 32, and no value may be cut
/// to 32 bits; the fractions "bubble-path-filter", "min-var-frequency" and
/// "min-cluster-frequency" must be from 0 to 1; "min-read-qv" must not be
/// negative and must fit single precision. Other relations between values
/// are not checked here.
struct KivSettings {
    /// Never used by the tool: empty texts, one thread, level WARN.
    KivSettings() = default;
    explicit KivSettings(const CLI_v2::Results& results);

    int32_t filter;
    int32_t fixedClusterCount;
    bool noIndel;
    /// Homopolymer compression of guides and assignment k-mers is on with
    /// noHpc, of the locus graphs with it off.
    bool noHpc;
    bool skipConsensus;
    bool noClusterByLength;
    /// 1 to 32, the sizes the k-mer library supports.
    int32_t kmerSize;
    int32_t minPathCoverage;
    int32_t maxConsensusReads;
    int32_t emIterations;
    double bubblePathFilter;
    double minVarFrequency;
    double minClusterFrequency;
    /// The read and guide inputs, each read once for the whole run: as the
    /// run's file finder read them (ClusterRunFiles hands them on in
    /// CLI_v2::RunFiles::readings), or read here for results it did not see.
    InputFiles readInput;
    InputFiles guideInput;
    std::string prefix;
    /// Path of the off-target group list; empty when not given.
    std::string offTargetGroups;
    int32_t trimEnds;
    int32_t minClusterReadCount;
    int32_t maxAmpliconSize;
    float minReadQv;
    /// Worker count: at least 1, never more than the processor count.
    uint64_t numThreads = 1;
    Logging::LogLevel logLevel{Logging::LogLevel::WARN};
};

}  // namespace Selvo
}  // namespace Nuvora
