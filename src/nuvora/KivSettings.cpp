/*
 * Copies every cluster option out of the parsed command line into a KivSettings, plus the thread
 * count and log level that the results object holds. Each value is either the parser's default or
 * the value the user gave. The only check made here is the sign of trimEnds, so every other
 * out-of-range value reaches the step that uses it.
 */
#include "nuvora/KivSettings.h"

#include <stdexcept>
#include <string>

#include "cli2/Results.h"
#include "nuvora/ClusterOptions.h"

namespace Nuvora {
namespace Selvo {

// Each member is initialized by converting the result entry to the member's type; a wrong
// option-to-field pairing would therefore compile but carry the wrong value.
KivSettings::KivSettings(const CLI_v2::Results& results)
    : filter{results[ClusterOptions::Filter]},
      fixedClusterCount{results[ClusterOptions::FixedClusterCount]},
      noIndel{results[ClusterOptions::NoIndel]},
      noHpc{results[ClusterOptions::NoHpc]},
      skipConsensus{results[ClusterOptions::SkipConsensus]},
      noClusterByLength{results[ClusterOptions::NoClusterByLength]},
      kmerSize{results[ClusterOptions::KmerSize]},
      minPathCoverage{results[ClusterOptions::MinPathCoverage]},
      maxConsensusReads{results[ClusterOptions::MaxConsensusReads]},
      emIterations{results[ClusterOptions::EmIterations]},
      bubblePathFilter{results[ClusterOptions::BubblePathFilter]},
      minVarFrequency{results[ClusterOptions::MinVarFrequency]},
      minClusterFrequency{results[ClusterOptions::MinClusterFrequency]},
      readInput{results[ClusterOptions::ReadInput]},
      guideInput{results[ClusterOptions::GuideInput]},
      prefix{results[ClusterOptions::Prefix]},
      offTargetGroups{static_cast<std::string>(results[ClusterOptions::OffTargetGroups])},
      trimEnds{results[ClusterOptions::TrimEnds]},
      minClusterReadCount{results[ClusterOptions::MinClusterReadCount]},
      maxAmpliconSize{results[ClusterOptions::MaxAmpliconSize]},
      minReadQv{results[ClusterOptions::MinReadQv]},
      numThreads{results.NumThreads()},
      logLevel{results.LogLevel()}
{
    // Accepted on the command line, but no step uses its value.
    (void)results[ClusterOptions::MaxClusterCount];
    // Trimming a negative number of bases has no meaning; refuse it here
    // rather than fail deep inside the first locus.
    if (trimEnds < 0) {
        // The message includes the given value; for example, "--trim-ends -1" reports "got: -1". A
        // value of 0 passes.
        throw std::runtime_error{"option --trim-ends must not be negative, got: " +
                                 std::to_string(trimEnds)};
    }
}

}  // namespace Selvo
}  // namespace Nuvora
