#include "nuvora/cluster/KivRunner.h"

#include <utility>

#include "logging/LogMessage.h"
#include "nuvora/cluster/ClusterModel.h"
#include "nuvora/cluster/ClusterOutput.h"
#include "nuvora/cluster/ClusterPhases.h"
#include "nuvora/cluster/ClusterRunFiles.h"
#include "nuvora/cluster/GuideInfo.h"
#include "nuvora/cluster/InputLists.h"
#include "nuvora/cluster/KivSettings.h"
#include "nuvora/cluster/OffTargetGroups.h"
#include "nuvora/cluster/ReadAssigner.h"
#include "nuvora/cluster/SequenceFiles.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// The settings hold 1 to 32, so the k-mer library's byte holds all of it.
uint8_t KmerSizeByte(const KivSettings& settings)
{
    return static_cast<uint8_t>(settings.kmerSize);
}

}  // namespace

int KivRunner(const CLI_v2::Results& results)
{
    NUVORA_LOG_INFO << "Welcome to tovra.\n";
    const KivSettings settings{results};
    if (settings.prefix.empty()) {
        NUVORA_LOG_ERROR << "Prefix positional argument required: the prefix is empty.";
        return 1;
    }
    // A place the outputs cannot go is found now, not after hours of work.
    try {
        CheckClusterOutputs(settings.prefix);
    } catch (const OutputFileError& e) {
        NUVORA_LOG_ERROR << e.what();
        return 1;
    }
    CheckOutputsAreNoInputs(settings);

    // Input paths and guide names the read table could not hold are refused
    // before any work; read names as each read is first seen.
    CheckInputFiles(settings.guideInput, "Guide");
    CheckInputFiles(settings.readInput, "Read");
    CheckIndexedNames(settings.guideInput);

    const auto guides = GetGuideInfo(settings.guideInput, KmerSizeByte(settings), settings.noHpc);
    const auto offTargetGroups = ReadOffTargetGroups(settings.offTargetGroups);
    if (guides.nameToGuide.empty()) {
        NUVORA_LOG_ERROR << "No guide sequences found.";
        return 1;
    }
    WarnUnmatchedOffTargetGroups(offTargetGroups, guides, settings.offTargetGroups);

    // Indexes and read formats the later phases need are checked now, not
    // after every read has been assigned.
    CheckIndexedReadFiles(settings.readInput, !settings.skipConsensus);

    auto assigned = AssignReadToGuide(guides, settings.readInput, settings.noHpc,
                                      KmerSizeByte(settings), settings.numThreads);
    auto loci = FileReadsByLocus(std::move(assigned));

    if (RunClusterPhases(settings, offTargetGroups, loci) != 0) return 1;

    NUVORA_LOG_INFO << "tovra finished without error. Goodbye.\n";
    return 0;
}

}  // namespace Selvo
}  // namespace Nuvora
