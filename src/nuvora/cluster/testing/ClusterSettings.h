#pragma once

#include "logging/LogLevel.h"
#include "nuvora/cluster/KivSettings.h"

namespace Nuvora {
namespace Selvo {
namespace testing {

/// The settings of tool "cluster" with their defaults, logging at WARN.
inline KivSettings DefaultClusterSettings()
{
    KivSettings s;
    s.filter = 3;
    s.fixedClusterCount = 10;
    s.noIndel = false;
    s.noHpc = false;
    s.skipConsensus = false;
    s.noClusterByLength = false;
    s.kmerSize = 31;
    s.minPathCoverage = 2;
    s.maxConsensusReads = 100;
    s.emIterations = 300;
    s.bubblePathFilter = 0.5;
    s.minVarFrequency = 0.05;
    s.minClusterFrequency = 0.1;
    s.trimEnds = 20;
    s.minClusterReadCount = 5;
    s.maxAmpliconSize = 15000;
    s.minReadQv = 20.0f;
    s.logLevel = Logging::LogLevel::WARN;
    return s;
}

}  // namespace testing
}  // namespace Selvo
}  // namespace Nuvora
