#include "nuvora/cluster/ClusterPhases.h"

#include <malloc.h>

#include <exception>
#include <utility>

#include "logging/LogMessage.h"
#include "nuvora/cluster/ClusterConsensus.h"
#include "nuvora/cluster/ClusterFrequencies.h"
#include "nuvora/cluster/ClusterOutput.h"
#include "nuvora/cluster/GroupClustersByLocus.h"
#include "nuvora/cluster/LabelChimeras.h"
#include "nuvora/cluster/LocusClustering.h"

namespace Nuvora {
namespace Selvo {

namespace {

/// The clustered reads have moved into their clusters, so the read table
/// holds only reads of no cluster: it is emptied, and the heap pages that
/// clustering leaves free are handed back to the system, since the
/// consensus aligners that come next take their matrices straight from the
/// system, not from those pages.
void ReleaseReadTable(LocusReadMap& loci)
{
    LocusReadMap{}.swap(loci);
    malloc_trim(0);
}

}  // namespace

int RunClusterPhases(const KivSettings& settings,
                     const std::unordered_set<std::string>& offTargetGroups, LocusReadMap& loci)
{
    using Logging::LogLevel;

    // One line as each phase starts, so that the log's time stamps tell
    // where the time of a run goes.
    NUVORA_LOG_INFO << "Clustering the reads of " << loci.size() << " loci.";
    ClusterMap clusters = ClusterReads(loci, settings);
    ReleaseReadTable(loci);

    if (!settings.skipConsensus) {
        NUVORA_LOG_AS("KivRunner", LogLevel::INFO)
            << "Generating consensus sequences for clusters.";
        GenConsensus(clusters, settings.trimEnds, settings.numThreads, settings.maxConsensusReads,
                     settings.minReadQv, settings.maxAmpliconSize);
    }

    LocusClusterMap byLocus = GroupClustersByLocus(std::move(clusters));

    if (!settings.skipConsensus) {
        ComputeClusterFrequencies(byLocus);
        NUVORA_LOG_INFO << "Labelling chimeric clusters.";
        LabelChimeras(byLocus, settings.numThreads);
    }

    const ClusterFilterSettings filterSettings{settings.minClusterReadCount,
                                               settings.minClusterFrequency, offTargetGroups};
    NUVORA_LOG_INFO << "Writing the output files.";
    try {
        WriteClusterOutputs(byLocus, settings.prefix, filterSettings);
    } catch (const OutputFileError& e) {
        NUVORA_LOG_AS("KivRunner", LogLevel::ERROR) << e.what();
        return 1;
    }
    return 0;
}

}  // namespace Selvo
}  // namespace Nuvora
