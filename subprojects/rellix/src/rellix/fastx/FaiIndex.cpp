#include "rellix/fastx/FaiIndex.h"

#include <htslib/faidx.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "rellix/fastx/StaleIndexError.h"
#include "rellix/files/ErrnoReason.h"
#include "rellix/files/FileExtensions.h"
#include "rellix/files/StringUtilities.h"
#include "utility/BoundedLineReader.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace BAM {

struct FaiIndex::Private {
    std::string faiFilename;
    std::vector<std::string> names;
    std::unordered_map<std::string, FaiEntry> entries;
    /// The file's line of each row loaded when only some lines were; empty
    /// when row i is line i + 1.
    std::vector<uint64_t> lines;
};

namespace {

[[noreturn]] void ThrowLineError(const std::string& faiFilename, uint64_t lineNumber,
                                 const std::string& what)
{
    const std::string file = faiFilename.empty() ? "" : Utility::Excerpt(faiFilename) + ", ";
    throw std::runtime_error{"[rellix] FAI index ERROR: " + file + "line " +
                             std::to_string(lineNumber) + ": " + what};
}

/// Where an index line is, for its error messages.
struct IndexLine {
    uint64_t number;
    const std::string& faiFilename;

    [[noreturn]] void Fail(const std::string& what) const
    {
        ThrowLineError(faiFilename, number, what);
    }
};

/// Field i (from 0) as a plain decimal number: digits only, within 64 bits.
/// A sign, blanks or trailing text are refused, as a damaged line must not
/// turn into some other number ("-2" read as 2^64 - 2).
uint64_t NumberField(const std::vector<std::string>& fields, size_t i, const char* what,
                     const IndexLine& line)
{
    const std::string& text = fields[i];
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())) || stop != end ||
        error != std::errc{}) {
        line.Fail("field " + std::to_string(i + 1) + " (" + what +
                  ") is not a non-negative decimal number within 64 bits: '" +
                  Utility::Excerpt(text) + "'");
    }
    return value;
}

FaiEntry ParseEntry(const std::vector<std::string>& fields, const IndexLine& line)
{
    FaiEntry entry;
    entry.length = NumberField(fields, 1, "length", line);
    entry.offset = NumberField(fields, 2, "offset", line);
    entry.lineBases = NumberField(fields, 3, "line bases", line);
    entry.lineWidth = NumberField(fields, 4, "line width", line);
    if (fields.size() == 6) {
        const uint64_t quality = NumberField(fields, 5, "quality offset", line);
        if (quality > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            line.Fail("field 6 (quality offset) is beyond 63 bits: '" +
                      Utility::Excerpt(fields[5]) + "'");
        entry.qualityOffset = static_cast<int64_t>(quality);
    }
    // Readers divide by the line bases and step by the line width.
    if (entry.lineBases == 0) line.Fail("0 bases per line");
    if (entry.lineWidth < entry.lineBases) {
        line.Fail(std::to_string(entry.lineWidth) + " bytes per line, fewer than its " +
                  std::to_string(entry.lineBases) + " bases per line");
    }
    if (!FaiEntry::EndOf(entry.offset, entry) ||
        (entry.qualityOffset >= 0 &&
         !FaiEntry::EndOf(static_cast<uint64_t>(entry.qualityOffset), entry))) {
        line.Fail("the record's extent does not fit in 64 bits");
    }
    return entry;
}

/// Records are fetched by name: a second record of a name could never be
/// reached, and its reads would be silently lost or counted twice.
[[noreturn]] void ThrowDuplicateName(const std::string& name, const IndexLine& line)
{
    line.Fail("duplicate sequence name '" + Utility::Excerpt(name) +
              "'; names must be unique in a FASTA/FASTQ file");
}

/// The number of fields Split would give, counted without splitting: a huge
/// damaged line costs no memory.
size_t FieldCount(std::string_view line)
{
    if (line.empty()) return 0;
    const size_t tabs = static_cast<size_t>(std::count(line.begin(), line.end(), '\t'));
    return line.back() == '\t' ? tabs : tabs + 1;
}

[[noreturn]] void ThrowFieldCount(size_t observed, const std::string& line, const IndexLine& where)
{
    std::ostringstream msg;
    msg << "[rellix] FAI index ERROR: malformed index line, incorrect number of fields:\n"
        << "  expected: 5 for FASTA, or 6 for FASTQ\n"
        << "  observed: " << observed << " in line " << where.number << ":\n"
        << Utility::Excerpt(line) << '\n'
        << "  file: " << Utility::Excerpt(where.faiFilename);
    throw std::runtime_error{msg.str()};
}

/// Why the bytes from `start` for the entry's bases do not lie inside the
/// data; nothing when they do. `what` names the start ("offset", "quality
/// offset").
std::optional<std::string> OutsideTheData(const char* what, uint64_t start, const FaiEntry& entry,
                                          uint64_t dataSize)
{
    if (start > dataSize) {
        return std::string{what} + " " + std::to_string(start) + " is past the end of the data (" +
               std::to_string(dataSize) + " bytes)";
    }
    const uint64_t end = *FaiEntry::EndOf(start, entry);
    if (end > dataSize) {
        return "the record's " + std::to_string(entry.length) + " bases from " + what + " " +
               std::to_string(start) + " end at byte " + std::to_string(end) +
               ", past the end of the data (" + std::to_string(dataSize) + " bytes)";
    }
    return std::nullopt;
}

/// "FASTQ" for the index of a file with a FASTQ extension (the index file's
/// name without ".fai"), else "FASTA": an error says which kind of file it
/// is about.
const char* IndexKind(const std::string& faiFilename)
{
    const std::string_view data = std::string_view{faiFilename}.substr(
        0, faiFilename.ends_with(".fai") ? faiFilename.size() - 4 : faiFilename.size());
    return HasFastqExtension(std::string{data}) ? "FASTQ" : "FASTA";
}

/// Reads the index line by line: each line whose name `wanted` takes is
/// checked and handed to `add` with its place in the file; the others are
/// passed over once their name (the text before the first tab) is read.
template <typename Wanted, typename Add>
void ForEachIndexLine(const std::string& faiFilename, const Wanted& wanted, const Add& add)
{
    errno = 0;
    std::ifstream in{faiFilename};
    if (!in) {
        std::ostringstream msg;
        msg << "[rellix] " << IndexKind(faiFilename) << " index ERROR: could not open index file:\n"
            << "  FAI file: " << Utility::Excerpt(faiFilename);
        AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }
    Utility::BoundedLineReader lines{in, FaiIndex::kMaxLineLength};
    std::string line;
    uint64_t number = 0;
    while (lines.Next(line)) {
        ++number;
        if (lines.TooLong()) {
            IndexLine{number, faiFilename}.Fail(
                "longer than " + std::to_string(FaiIndex::kMaxLineLength) +
                " bytes, more than any index line a reader can use: '" + Utility::Excerpt(line) +
                "'");
        }
        // An index written with Windows line ends.
        if (line.ends_with('\r')) line.pop_back();
        if (!wanted(std::string_view{line}.substr(0, line.find('\t')))) continue;
        const IndexLine where{number, faiFilename};
        const size_t count = FieldCount(line);
        if (count != 5 && count != 6) ThrowFieldCount(count, line, where);
        std::vector<std::string> fields = Split(line, '\t');
        FaiEntry entry = ParseEntry(fields, where);
        add(std::move(fields[0]), entry, where);
    }
}

}  // namespace

FaiIndex::FaiIndex() : d_{std::make_unique<Private>()} {}

FaiIndex::FaiIndex(const std::string& faiFilename) : FaiIndex{}
{
    ForEachIndexLine(
        faiFilename, [](std::string_view) { return true; },
        [&](std::string name, FaiEntry entry, const IndexLine& where) {
            if (HasSequence(name)) ThrowDuplicateName(name, where);
            Add(std::move(name), entry);
        });
    d_->faiFilename = faiFilename;
}

FaiIndex::FaiIndex(const std::string& faiFilename, std::vector<std::string> names) : FaiIndex{}
{
    std::sort(names.begin(), names.end());
    const auto wanted = [&names](std::string_view name) {
        return std::binary_search(names.begin(), names.end(), name);
    };
    ForEachIndexLine(faiFilename, wanted,
                     [&](std::string name, FaiEntry entry, const IndexLine& where) {
                         if (HasSequence(name)) ThrowDuplicateName(name, where);
                         Add(std::move(name), entry);
                         d_->lines.push_back(where.number);
                     });
    d_->faiFilename = faiFilename;
}

FaiIndex::FaiIndex(FaiIndex&&) noexcept = default;
FaiIndex& FaiIndex::operator=(FaiIndex&&) noexcept = default;
FaiIndex::~FaiIndex() = default;

void FaiIndex::Create(const std::string& dataFilename)
{
    errno = 0;
    if (fai_build(dataFilename.c_str()) < 0) {
        std::ostringstream msg;
        msg << "[rellix] FAI index ERROR: could not create *.fai for file:\n"
            << "  file: " << dataFilename;
        AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }
}

void FaiIndex::CheckFits(const std::string& dataFilename, uint64_t dataSize,
                         uint64_t maxLineWidth) const
{
    // Names are unique once loaded, so row i is line i + 1 of the file,
    // unless only some lines were loaded: then their lines were noted.
    for (size_t row = 0; row < d_->names.size(); ++row) {
        const IndexLine where{row < d_->lines.size() ? d_->lines[row] : row + 1, d_->faiFilename};
        const std::string& name = d_->names[row];
        const FaiEntry& entry = Entry(name);
        if (entry.lineWidth > maxLineWidth) {
            where.Fail(std::to_string(entry.lineWidth) + " bytes per line, more than the " +
                       std::to_string(maxLineWidth) + " this reader holds");
        }
        std::optional<std::string> outside =
            OutsideTheData("offset", entry.offset, entry, dataSize);
        if (!outside && entry.qualityOffset >= 0) {
            outside = OutsideTheData("quality offset", static_cast<uint64_t>(entry.qualityOffset),
                                     entry, dataSize);
        }
        // The data is shorter than its index says: the file changed after
        // the index was made.
        if (outside) {
            ThrowStaleIndex(name, d_->faiFilename, dataFilename,
                            "index line " + std::to_string(where.number) + ": " + *outside);
        }
    }
}

const std::string& FaiIndex::Filename() const
{
    return d_->faiFilename;
}

bool FaiIndex::HasSequence(const std::string& name) const
{
    return d_->entries.count(name) > 0;
}

const std::vector<std::string>& FaiIndex::Names() const
{
    return d_->names;
}

const FaiEntry& FaiIndex::Entry(const std::string& name) const
{
    const auto found = d_->entries.find(name);
    if (found == d_->entries.end()) {
        throw std::runtime_error{
            "[rellix] FAI index ERROR: could not find entry for sequence name: " +
            Utility::Excerpt(name)};
    }
    return found->second;
}

const FaiEntry& FaiIndex::Entry(uint32_t row) const
{
    return Entry(d_->names.at(row));
}

void FaiIndex::Add(std::string name, FaiEntry entry)
{
    d_->entries.emplace(name, entry);
    d_->names.push_back(std::move(name));
}

void FaiIndex::Save(std::ostream& out) const
{
    for (const std::string& name : d_->names) out << name << '\t' << Entry(name) << '\n';
}

void FaiIndex::Save(const std::string& faiFilename) const
{
    errno = 0;
    std::ofstream out{faiFilename, std::ios::out | std::ios::trunc};
    const bool opened = out.is_open();
    if (opened) {
        Save(out);
        out.close();
    }
    if (!opened || !out) {
        std::ostringstream msg;
        msg << "[rellix] FAI index ERROR: could not save index file:\n"
            << "  FAI file: " << faiFilename;
        AppendErrnoReason(msg);
        if (opened) std::remove(faiFilename.c_str());  // no partial index left behind
        throw std::runtime_error{msg.str()};
    }
}

}  // namespace BAM
}  // namespace Nuvora
