#include "rellix/fastx/RecordHeaderCheck.h"

#include <htslib/bgzf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "rellix/files/ErrnoReason.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace BAM {
namespace {

/// Room for the marker, the line end (CR LF) and a short comment.
constexpr size_t kHeaderSlack = 128;
/// How far back each further read looks for the start of a long header line.
constexpr uint64_t kChunk = 65536;

[[noreturn]] void ThrowStale(const std::string& name, const std::string& faiFilename,
                             const std::string& dataFilename)
{
    throw std::runtime_error{"[rellix] FAI index ERROR: " + Utility::Excerpt(faiFilename) +
                             ": record " + Utility::Excerpt(name) + " does not match " +
                             Utility::Excerpt(dataFilename) +
                             "; the index is stale: rebuild it (samtools faidx / samtools fqidx)"};
}

/// Whether a header line (or its start) names the record.
bool IsHeaderOf(std::string_view line, const std::string& name)
{
    if (line.size() < name.size() + 1 || (line[0] != '>' && line[0] != '@')) return false;
    if (line.substr(1, name.size()) != name) return false;
    return line.size() == name.size() + 1 ||
           std::isspace(static_cast<unsigned char>(line[name.size() + 1]));
}

/// Where the line that ends at byte `lineEnd` starts, when it starts before
/// byte `searchEnd`: searched backwards a chunk at a time, so that a long
/// line is never held whole.
uint64_t LineStartBefore(uint64_t searchEnd, const DataBytes& read)
{
    for (uint64_t end = searchEnd; end > 0;) {
        const uint64_t from = end > kChunk ? end - kChunk : 0;
        const std::string chunk = read(from, static_cast<size_t>(end - from));
        const size_t newline = chunk.rfind('\n');
        if (newline != std::string::npos) return from + newline + 1;
        end = from;
    }
    return 0;
}

}  // namespace

size_t RecordHeaderWindow(const std::string& name)
{
    return name.size() + kHeaderSlack;
}

void CheckRecordHeader(std::string_view before, uint64_t offset, const std::string& name,
                       const DataBytes& read, const std::string& faiFilename,
                       const std::string& dataFilename)
{
    // The header line ends with the newline just before the record's offset.
    // Fewer bytes than asked for: the data ends before the offset.
    if (before.size() != std::min<uint64_t>(offset, RecordHeaderWindow(name)) || before.empty() ||
        before.back() != '\n') {
        ThrowStale(name, faiFilename, dataFilename);
    }
    std::string_view line = before.substr(0, before.size() - 1);
    const size_t newline = line.rfind('\n');
    std::string start;
    if (newline != std::string_view::npos) {
        line.remove_prefix(newline + 1);
    } else if (before.size() < offset) {
        // A header with a long comment: only its first bytes matter.
        const uint64_t lineEnd = offset - 1;
        const uint64_t lineStart = LineStartBefore(offset - before.size(), read);
        start = read(lineStart,
                     static_cast<size_t>(std::min<uint64_t>(name.size() + 2, lineEnd - lineStart)));
        line = start;
    }
    if (!IsHeaderOf(line, name)) ThrowStale(name, faiFilename, dataFilename);
}

struct RecordHeaderReader::Private {
    std::string filename;
    BGZF* file = nullptr;
    std::string before;
};

namespace {

[[noreturn]] void ThrowReadError(const std::string& filename)
{
    std::ostringstream msg;
    msg << "[rellix] indexed reader ERROR: could not read file:\n"
        << "  file: " << Utility::Excerpt(filename);
    AppendErrnoReason(msg);
    throw std::runtime_error{msg.str()};
}

}  // namespace

RecordHeaderReader::RecordHeaderReader(const std::string& dataFilename)
    : d_{std::make_unique<Private>()}
{
    d_->filename = dataFilename;
    errno = 0;
    d_->file = bgzf_open(dataFilename.c_str(), "r");
    if (d_->file == nullptr) ThrowReadError(dataFilename);
    // A BGZF file is entered through its ".gzi", which its reader has
    // already checked against the blocks.
    if (d_->file->is_compressed && bgzf_index_load(d_->file, dataFilename.c_str(), ".gzi") != 0) {
        bgzf_close(d_->file);
        ThrowReadError(dataFilename);
    }
}

RecordHeaderReader::~RecordHeaderReader()
{
    bgzf_close(d_->file);
}

std::string RecordHeaderReader::Read(uint64_t from, size_t count)
{
    errno = 0;
    if (bgzf_useek(d_->file, static_cast<off_t>(from), SEEK_SET) < 0) ThrowReadError(d_->filename);
    std::string bytes(count, '\0');
    size_t got = 0;
    while (got < count) {
        const ssize_t n = bgzf_read(d_->file, bytes.data() + got, count - got);
        if (n < 0) ThrowReadError(d_->filename);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

void RecordHeaderReader::Check(const FaiIndex& index, const std::string& name)
{
    const uint64_t offset = index.Entry(name).offset;
    const uint64_t back = std::min<uint64_t>(offset, RecordHeaderWindow(name));
    d_->before = Read(offset - back, static_cast<size_t>(back));
    CheckRecordHeader(
        d_->before, offset, name, [this](uint64_t from, size_t count) { return Read(from, count); },
        index.Filename(), d_->filename);
}

void RecordHeaderReader::CheckAll(const FaiIndex& index)
{
    for (const std::string& name : index.Names()) Check(index, name);
}

}  // namespace BAM
}  // namespace Nuvora
