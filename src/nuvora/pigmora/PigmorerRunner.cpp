#include "nuvora/pigmora/PigmorerRunner.h"

#include <optional>

#include "logging/LogMessage.h"
#include "nuvora/pigmora/ClusterTags.h"
#include "nuvora/pigmora/InputSortOrder.h"
#include "nuvora/pigmora/OutputCleanup.h"
#include "nuvora/pigmora/PigmorerReadInfo.h"
#include "nuvora/pigmora/PigmorerSettings.h"
#include "nuvora/pigmora/ThreadedBamReader.h"
#include "rellix/bamio/BamFile.h"
#include "rellix/bamio/BamWriter.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// Inflating blocks ahead of the tagging thread; more gain nothing, as one
/// thread tags and serialises every record.
constexpr uint32_t ReaderThreads = 2;

/// Copies every record of the input to the output, tagging the listed ones,
/// completes and indexes the output; returns how many records were tagged.
size_t WriteTaggedCopy(const BAM::BamFile& input, const PigmorerSettings& settings,
                       const PigmorerReadInfoMap& readInfo)
{
    ThreadedBamReader reader{input, ReaderThreads};
    OutputCleanup cleanup{settings.outputBam};
    BAM::BamWriter writer{settings.outputBam, reader.Header(),
                          BAM::BamWriter::Config{-1, settings.writerThreads,
                                                 BAM::BamWriter::BinCalculation::ON, true}};
    size_t tagged = 0;
    BAM::BamRecord record;
    while (reader.GetNext(record)) {
        const auto listed = readInfo.find(record.FullName());
        if (listed != readInfo.end()) {
            SetClusterTags(record.Impl(), listed->second);
            ++tagged;
        }
        writer.Write(record);
    }
    writer.Close();
    cleanup.OutputInPlace();

    BAM::BamFile{settings.outputBam}.CreateStandardIndex();
    cleanup.Keep();
    return tagged;
}

}  // namespace

int PigmorerRunner(const CLI_v2::Results& results)
{
    NUVORA_LOG_INFO << "Welcome to Pigmora.";
    const PigmorerSettings settings{results};
    if (const std::optional<std::string> problem = SettingsProblem(settings)) {
        NUVORA_LOG_ERROR << *problem;
        return 1;
    }

    const PigmorerReadInfoMap readInfo = loadReadInfo(settings);
    NUVORA_LOG_DEBUG << "There are " << readInfo.size() << " reads in readInfo.";
    if (const std::optional<std::string> problem = InputSortOrderProblem(settings.inputBam)) {
        NUVORA_LOG_ERROR << *problem;
        return 1;
    }

    // Format and end-of-file checks before anything is written: a truncated
    // input must fail here, not after half its records were copied.
    const BAM::BamFile input{settings.inputBam};
    if (WriteTaggedCopy(input, settings, readInfo) == 0) {
        NUVORA_LOG_ERROR << "No reads tagged.";
        return 1;
    }
    NUVORA_LOG_INFO << "Pigmora finished without error. Goodbye.\n";
    return 0;
}

}  // namespace Selvo
}  // namespace Nuvora
