// SAM header text as a BAM file or pigmora's copy carries it: the header
// model, every read-group line on its own, the text written back and read
// again, and the htslib header made from it; then the headers of several
// files merged into one, as for a dataset of several BAM files.
//
// Input: one or more header texts, separated by PartSeparator.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "rellix/header/BamHeader.h"
#include "rellix/header/ReadGroupRecord.h"

namespace {

using namespace Nuvora;
using Fuzz::Try;

void ReadReadGroup(const BAM::ReadGroupRecord& readGroup)
{
    Try([&] { BAM::ReadGroupRecord::FromSam(readGroup.ToSam()); });
    Try([&] { readGroup.SequencingChemistry(); });
    Try([&] { BAM::ReadGroupRecord::IdToInt(readGroup.Id()); });
    Try([&] { BAM::ReadGroupRecord::GetBaseId(readGroup.Id()); });
    Try([&] { readGroup.BarcodeSequence(); });
    Try([&] { readGroup.BarcodeFile(), readGroup.BarcodeHash(), readGroup.BarcodeCount(); });
    Try([&] { readGroup.BarcodeMode(), readGroup.BarcodeQuality(); });
}

/// Each "@RG" line alone, as the read-group parser meets it.
void ReadGroupLines(const std::string& text)
{
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        if (line.starts_with("@RG")) Try([&] { BAM::ReadGroupRecord::FromSam(line); });
        begin = end + 1;
    }
}

void ReadHeader(const BAM::BamHeader& header)
{
    const std::string written = header.ToSam();
    for (const auto& readGroup : header.ReadGroups()) ReadReadGroup(readGroup);
    Try([&] { header.Version(), header.SortOrder(), header.NuvoraBamVersion(); });
    Try([&] { BAM::BamHeader{written}.ToSam(); });
    Try([&] { BAM::ToHtslibHeader(header); });
}

/// Both ways of merging: pairwise, leaving the operands as they were, and
/// the whole list into its first header.
void Merge(const std::vector<BAM::BamHeader>& headers)
{
    Try([&] { (headers[0] + headers[1]).ToSam(); });
    Try([&] { (headers[1] + headers[0]).ToSam(); });
    Try([&] {
        std::vector<BAM::BamHeader> copies;
        for (const auto& header : headers) copies.push_back(header.DeepCopy());
        BAM::BamHeader{copies}.ToSam();
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLogs();

    std::vector<BAM::BamHeader> headers;
    for (const std::string& text : Fuzz::SplitParts(data, size, 1)) {
        ReadGroupLines(text);
        Try([&] {
            headers.emplace_back(text);
            ReadHeader(headers.back());
        });
    }
    if (headers.size() >= 2) Merge(headers);
    return 0;
}
