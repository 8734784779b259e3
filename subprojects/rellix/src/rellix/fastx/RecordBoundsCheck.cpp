#include "rellix/fastx/RecordBoundsCheck.h"

#include <htslib/bgzf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "rellix/files/ErrnoReason.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace BAM {
namespace {

/// Room for the marker, the line end (CR LF) and a short comment.
constexpr size_t kHeaderSlack = 128;
/// How much each further read takes: back towards the start of a long
/// header line, or on through a long run of white space after a record.
constexpr uint64_t kChunk = 65536;

/// Whether a header line (or its start) names the record.
bool IsHeaderOf(std::string_view line, const std::string& name)
{
    if (line.size() < name.size() + 1 || (line[0] != '>' && line[0] != '@')) return false;
    if (line.substr(1, name.size()) != name) return false;
    return line.size() == name.size() + 1 ||
           std::isspace(static_cast<unsigned char>(line[name.size() + 1]));
}

/// Whether a byte can be a base: no white space, and none of the markers
/// that start a header or a quality line.
bool IsBase(char c)
{
    return std::isgraph(static_cast<unsigned char>(c)) && c != '>' && c != '@' && c != '+';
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
        ThrowStaleIndex(name, faiFilename, dataFilename);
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
    if (!IsHeaderOf(line, name)) ThrowStaleIndex(name, faiFilename, dataFilename);
}

uint64_t RecordEndStart(const FaiEntry& entry)
{
    if (entry.length == 0) return entry.offset;
    // A loaded index has been checked to fit its data; an entry that does
    // not fit in 64 bits reads as past any data.
    const auto end = FaiEntry::EndOf(entry.offset, entry);
    return end ? *end - 1 : std::numeric_limits<uint64_t>::max();
}

void CheckRecordEnd(std::string_view bytes, const FaiEntry& entry, const std::string& name,
                    const DataBytes& read, const std::string& faiFilename,
                    const std::string& dataFilename)
{
    const auto stale = [&] { ThrowStaleIndex(name, faiFilename, dataFilename); };
    size_t i = 0;
    // A record that has shrunk under its index ends before its last base.
    if (entry.length > 0) {
        if (bytes.empty() || !IsBase(bytes.front())) stale();
        i = 1;
    }
    const char next = entry.qualityOffset >= 0 ? '+' : '>';
    // A record without bases has no line of its own to end.
    bool lineEnded = entry.length == 0;
    uint64_t at = RecordEndStart(entry);
    size_t asked = kRecordEndWindow;
    std::string more;
    for (;;) {
        for (; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\n') {
                lineEnded = true;
            } else if (!std::isspace(static_cast<unsigned char>(c))) {
                if (lineEnded && c == next) return;
                stale();  // a record that has grown goes on past its last base
            }
        }
        if (bytes.size() < asked) return;  // the data ends in white space
        at += bytes.size();
        asked = static_cast<size_t>(kChunk);
        more = read(at, asked);
        bytes = more;
        i = 0;
    }
}

void CheckParsedLength(const std::string& bases, const FaiEntry& entry, const std::string& name,
                       const std::string& faiFilename, const std::string& dataFilename)
{
    if (bases.size() == entry.length) return;
    const auto counted = std::count_if(bases.begin(), bases.end(), [](char c) {
        return !std::isspace(static_cast<unsigned char>(c));
    });
    if (static_cast<uint64_t>(counted) != entry.length)
        ThrowStaleIndex(name, faiFilename, dataFilename);
}

struct RecordBoundsReader::Private {
    std::string filename;
    BGZF* file = nullptr;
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

RecordBoundsReader::RecordBoundsReader(const std::string& dataFilename)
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

RecordBoundsReader::~RecordBoundsReader()
{
    bgzf_close(d_->file);
}

std::string RecordBoundsReader::Read(uint64_t from, size_t count)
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

void RecordBoundsReader::Check(const FaiIndex& index, const std::string& name)
{
    const FaiEntry& entry = index.Entry(name);
    const uint64_t offset = entry.offset;
    const uint64_t back = std::min<uint64_t>(offset, RecordHeaderWindow(name));
    const DataBytes read = [this](uint64_t from, size_t count) { return Read(from, count); };
    CheckRecordHeader(Read(offset - back, static_cast<size_t>(back)), offset, name, read,
                      index.Filename(), d_->filename);
    CheckRecordEnd(Read(RecordEndStart(entry), kRecordEndWindow), entry, name, read,
                   index.Filename(), d_->filename);
}

void RecordBoundsReader::CheckAll(const FaiIndex& index)
{
    for (const std::string& name : index.Names()) Check(index, name);
}

}  // namespace BAM
}  // namespace Nuvora
