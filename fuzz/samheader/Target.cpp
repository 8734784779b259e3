// SAM header text as a BAM file or pigmora's copy carries it: the header
// model, every read-group line on its own, the text written back and read
// again, and the htslib header made from it.
//
// Input: the header text.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLogs();

    const std::string text{reinterpret_cast<const char*>(data), size};
    ReadGroupLines(text);
    try {
        const BAM::BamHeader header{text};
        const std::string written = header.ToSam();
        for (const auto& readGroup : header.ReadGroups()) ReadReadGroup(readGroup);
        Try([&] { header.Version(), header.SortOrder(), header.NuvoraBamVersion(); });
        Try([&] { BAM::BamHeader{written}.ToSam(); });
        Try([&] { BAM::ToHtslibHeader(header); });
    } catch (const std::exception&) {
    }
    return 0;
}
