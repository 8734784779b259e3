/*
 * Builds the command-line interface of "tovra cluster". It sets the tool's name, description and
 * version text, adds four option groups in the order the help lists them, and adds the positional
 * guide input, read input and prefix. It also registers a finder that derives the run's files from
 * the parsed results through ClusterRunFiles.
 */
#include "nuvora/cluster/KivInterface.h"

#include "nuvora/ProgramVersion.h"
#include "nuvora/cluster/ClusterOptions.h"
#include "nuvora/cluster/ClusterRunFiles.h"

namespace Nuvora {
namespace Selvo {

CLI_v2::Interface KivInterface()
{
    using namespace ClusterOptions;
    CLI_v2::Interface interface {
        "tovra cluster", "Run clustering tool.", VersionText()
    };
    interface.AddOptionGroup("Placement and Variant Options",
                             {BubblePathFilter, Filter, TrimEnds, KmerSize, NoIndel,
                              MinVarFrequency, NoHpc, MinPathCoverage});
    interface.AddOptionGroup("Clustering Options",
                             {FixedClusterCount, MaxClusterCount, EmIterations, NoClusterByLength});
    interface.AddOptionGroup("Consensus Options",
                             {MinClusterFrequency, MinClusterReadCount, MaxConsensusReads,
                              SkipConsensus, OffTargetGroups});
    interface.AddOptionGroup("General Options", {MaxAmpliconSize, MinReadQv});
    interface.AddPositionalArguments({GuideInput, ReadInput, Prefix});
    // The finder only forwards the parsed results to ClusterRunFiles; this function builds no
    // paths of its own.
    interface.RunFilesFinder(
        [](const CLI_v2::Results& results) { return ClusterRunFiles(results); });
    return interface;
}

}  // namespace Selvo
}  // namespace Nuvora
