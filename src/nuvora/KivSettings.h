#pragma once

#include <cstdint>
#include <string>

#include "logging/LogLevel.h"

namespace Nuvora {
namespace CLI_v2 {
class Results;
}

namespace Selvo {

/// The settings of one "cluster" run, read from the command line before any
/// work starts. Ranges are not checked here, except that a negative
/// "trim-ends" is refused: other bad values fail in the step that uses them.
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
    /// Only its low 8 bits reach the k-mer library.
    int32_t kmerSize;
    int32_t minPathCoverage;
    int32_t maxConsensusReads;
    int32_t emIterations;
    double bubblePathFilter;
    double minVarFrequency;
    double minClusterFrequency;
    std::string readInput;
    std::string guideInput;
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
