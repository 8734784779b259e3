#include "nuvora/pigmora/PigmorerRunner.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "logging/LogMessage.h"
#include "nuvora/pigmora/ClusterTags.h"
#include "nuvora/pigmora/InputSortOrder.h"
#include "nuvora/pigmora/PigmorerReadInfo.h"
#include "nuvora/pigmora/PigmorerSettings.h"
#include "nuvora/pigmora/ThreadedBamReader.h"
#include "rellix/bamio/BamFile.h"
#include "rellix/bamio/BamWriter.h"
#include "rellix/files/DirectoryLock.h"
#include "rellix/files/InterruptCleanup.h"
#include "rellix/files/OutputNameCheck.h"
#include "rellix/files/SetAsideFile.h"
#include "rellix/files/TempFile.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// Inflating blocks ahead of the tagging thread; more gain nothing, as one
/// thread tags and serialises every record.
constexpr uint32_t ReaderThreads = 2;

/// Puts the completed copy and its index in place of an earlier pair, under
/// the output folder's lock so that two runs' pairs never interleave. The
/// earlier index is set aside first and put back should the copy's move
/// fail; a kill at any moment leaves a BAM beside its own index or beside
/// none, never beside another's, and an interrupt waits until the pair's
/// moves are done. A failed move of the new index leaves the new copy
/// without one.
void MoveOutputIntoPlace(BAM::BamWriter& writer, BAM::TempFile& index,
                         const BAM::TempFile::RenameFunction& rename)
{
    const std::string& indexName = index.TargetFilename();
    const auto lock = BAM::DirectoryLock::OnFolderOf(indexName);
    const BAM::InterruptCleanup::Hold hold;
    BAM::SetAsideFile earlierIndex{indexName};
    if (!earlierIndex.MoveAside()) {
        throw std::runtime_error{"could not move the earlier index aside: " + indexName + " (" +
                                 std::strerror(errno) + ")"};
    }
    try {
        writer.Close(rename);
    } catch (const std::exception& e) {
        // The earlier index belongs beside the earlier copy, which stays.
        if (const auto where = earlierIndex.PutBackOrTellWhere("index"))
            throw std::runtime_error{std::string{e.what()} + "\n" + *where};
        throw;
    }
    earlierIndex.Discard();
    if (!index.MoveToTarget()) {
        throw std::runtime_error{"could not move the index into place: " + indexName + " (" +
                                 std::strerror(errno) + ")"};
    }
}

/// Copies every record of the input to the output, tagging the listed ones,
/// then indexes the copy; returns how many records were tagged. An input out
/// of coordinate order is refused as soon as a record shows it. Both files
/// are made under temporary names and moved into place only when both are
/// complete: any failure before that leaves an earlier output and its index
/// as they were, and removes the temporary files.
size_t WriteTaggedCopy(const PigmorerSettings& settings, const PigmorerReadInfoMap& readInfo,
                       const BAM::TempFile::RenameFunction& rename)
{
    ThreadedBamReader reader{settings.inputBam, ReaderThreads};
    BAM::BamWriter writer{settings.outputBam, reader.Header(),
                          BAM::BamWriter::Config{-1, settings.writerThreads,
                                                 BAM::BamWriter::BinCalculation::ON, true}};
    CoordinateOrderCheck order{settings.inputBam, reader.Header()};
    size_t tagged = 0;
    BAM::BamRecord record;
    while (reader.GetNext(record)) {
        order.Check(record);
        const auto listed = readInfo.find(record.FullName());
        if (listed != readInfo.end()) {
            SetClusterTags(record.Impl(), listed->second);
            ++tagged;
        }
        writer.Write(record);
    }
    writer.Complete();

    BAM::TempFile index{settings.outputBam + ".bai"};
    BAM::BamFile{writer.Filename()}.CreateStandardIndex(index);
    MoveOutputIntoPlace(writer, index, rename);
    return tagged;
}

}  // namespace

int PigmorerRunner(const CLI_v2::Results& results)
{
    return internal::PigmorerRunner(results, nullptr);
}

int internal::PigmorerRunner(const CLI_v2::Results& results,
                             const BAM::TempFile::RenameFunction& rename)
{
    NUVORA_LOG_INFO << "Welcome to Pigmora.";
    const PigmorerSettings settings{results};
    if (const std::optional<std::string> problem = SettingsProblem(settings)) {
        NUVORA_LOG_ERROR << *problem;
        return 1;
    }

    // Neither output may replace an input or anything but a regular file.
    const CLI_v2::RunFiles files = PigmoraRunFiles(settings);
    BAM::OutputNameCheck::Check(files.outputs, CLI_v2::InputIdentities(files));

    const PigmorerReadInfoMap readInfo = loadReadInfo(settings);
    NUVORA_LOG_DEBUG << "There are " << readInfo.size() << " reads in readInfo.";
    if (const std::optional<std::string> problem = InputSortOrderProblem(settings.inputBam)) {
        NUVORA_LOG_ERROR << *problem;
        return 1;
    }

    // Format and end-of-file checks before anything is written: a truncated
    // input must fail here, not after half its records were copied. The
    // standard input cannot be read twice; the reader's own checks apply.
    if (settings.inputBam != "-") BAM::BamFile{settings.inputBam};
    if (WriteTaggedCopy(settings, readInfo, rename) == 0) {
        NUVORA_LOG_ERROR << "No reads tagged.";
        return 1;
    }
    NUVORA_LOG_INFO << "Pigmora finished without error. Goodbye.\n";
    return 0;
}

}  // namespace Selvo
}  // namespace Nuvora
