#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "rellix/fastx/FaiIndex.h"
#include "rellix/fastx/IndexedFastqReaderImpl.h"
#include "rellix/fastx/RecordBoundsCheck.h"
#include "rellix/fastx/internal/FastxRecordParser.h"
#include "rellix/files/ErrnoReason.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// Throws "[rellix] FASTQ reader ERROR: <what>:" naming the file, with the
/// reason of the failed system call.
[[noreturn]] inline void ThrowFastqFileError(const std::string& what, const std::string& filename)
{
    std::ostringstream msg;
    msg << "[rellix] FASTQ reader ERROR: " << what << ":\n"
        << "  FASTQ file: " << filename;
    AppendErrnoReason(msg);
    throw std::runtime_error{msg.str()};
}

/// Reads [begin, end) of an indexed FASTQ record: looks the record up, has
/// the source seek to just before its first base (`bool Seek(uint64_t
/// offset)`), checks that its header is there (CheckRecordHeader), parses
/// the record body from its first base and checks that it holds the
/// entry's bases, no more and no fewer (CheckParsedLength). Shared by the
/// plain and BGZF readers.
template <typename Source>
FastqRange FetchIndexedFastq(const std::string& fastqFilename, const FaiIndex& index,
                             FastxRecordParser<Source>& parser, const std::string& name,
                             int32_t begin, int32_t end)
{
    const FaiEntry& entry = index.Entry(name);
    const int64_t length = static_cast<int64_t>(entry.length);
    const int64_t available = std::min<int64_t>(int64_t{end} - begin, length - begin);
    const auto regionLines = [&] {
        std::ostringstream text;
        text << "  FASTQ file: " << Utility::Excerpt(fastqFilename) << '\n'
             << "  requested region: " << Utility::Excerpt(name) << ':' << begin << '-' << end
             << '\n';
        return text.str();
    };

    if (begin < 0 || end < 0 || available < 0) {
        std::ostringstream msg;
        msg << "[rellix] FASTQ reader ERROR: invalid subsequence region requested:\n"
            << regionLines() << "  sequence length:  " << entry.length << '\n';
        throw std::runtime_error{msg.str()};
    }
    if (available == 0) return {};

    Source& source = parser.GetSource();
    const auto seek = [&](uint64_t offset) {
        if (!source.Seek(offset)) {
            throw std::runtime_error{
                "[rellix] FASTQ reader ERROR: could not seek to requested region:\n" +
                regionLines()};
        }
        parser.DiscardInput();
    };
    // The record's header is read with its body, from the same buffer: the
    // check costs no read of its own, except for a header with a long
    // comment.
    const uint64_t back = std::min<uint64_t>(entry.offset, RecordHeaderWindow(name));
    seek(entry.offset - back);
    std::string before;
    parser.TakeBytes(static_cast<size_t>(back), before);
    bool moved = false;
    const auto read = [&](uint64_t from, size_t count) {
        moved = true;
        seek(from);
        std::string bytes;
        parser.TakeBytes(count, bytes);
        return bytes;
    };
    CheckRecordHeader(before, entry.offset, name, read, index.Filename(), fastqFilename);
    if (moved) seek(entry.offset);
    // A record without its '+' line has no qualities for its bases: never
    // hand out bases without them.
    if (parser.ReadBodyHere() != FastxResult::RECORD || !parser.HasQualityLine()) {
        throw std::runtime_error{"[rellix] FASTQ reader ERROR: could not read FASTQ record:\n" +
                                 regionLines() + "  reason: likely truncated quality string\n"};
    }

    const std::string& bases = parser.Bases();
    CheckParsedLength(bases, entry, name, index.Filename(), fastqFilename);
    const size_t first = static_cast<size_t>(begin);
    const size_t count = static_cast<size_t>(available);
    // Character by character, so that there is exactly one value per base.
    Data::QualityValues qualities;
    qualities.reserve(count);
    for (size_t i = first; i < first + count; ++i)
        qualities.push_back(Data::QualityValue::FromFastq(parser.Qualities()[i]));
    return {bases.substr(first, count), std::move(qualities)};
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
