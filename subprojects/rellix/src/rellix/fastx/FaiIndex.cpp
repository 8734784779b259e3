#include "rellix/fastx/FaiIndex.h"

#include <htslib/faidx.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "rellix/files/ErrnoReason.h"
#include "rellix/files/StringUtilities.h"

namespace Nuvora {
namespace BAM {

struct FaiIndex::Private {
    std::vector<std::string> names;
    std::unordered_map<std::string, FaiEntry> entries;
};

namespace {

/// Where an index line is, for its error messages.
struct IndexLine {
    const std::string& text;
    uint64_t number;
    const std::string& faiFilename;
};

/// Field i (from 0) of the line through the conversion; a field that does not
/// read as a number names the index file and the line instead of the bare
/// name of the conversion.
template <typename Convert>
auto NumberField(const std::vector<std::string>& fields, size_t i, const char* what,
                 const IndexLine& line, Convert convert)
{
    try {
        return convert(fields[i]);
    } catch (const std::logic_error&) {
        std::ostringstream msg;
        msg << "[rellix] FAI index ERROR: malformed index line, field " << (i + 1) << " (" << what
            << ") is not a valid number: '" << fields[i] << "' in line " << line.number << ":\n"
            << line.text << '\n'
            << "  file: " << line.faiFilename;
        throw std::runtime_error{msg.str()};
    }
}

FaiEntry ParseEntry(const std::vector<std::string>& fields, const IndexLine& line)
{
    const auto u64 = [](const std::string& f) { return std::stoull(f); };
    const auto ul = [](const std::string& f) { return std::stoul(f); };
    FaiEntry entry;
    entry.length = NumberField(fields, 1, "length", line, u64);
    entry.offset = NumberField(fields, 2, "offset", line, u64);
    entry.lineBases = NumberField(fields, 3, "line bases", line, ul);
    entry.lineWidth = NumberField(fields, 4, "line width", line, ul);
    if (fields.size() == 6) {
        entry.qualityOffset = NumberField(fields, 5, "quality offset", line,
                                          [](const std::string& f) { return std::stoll(f); });
    }
    return entry;
}

/// Records are fetched by name: a second record of a name could never be
/// reached, and its reads would be silently lost or counted twice.
[[noreturn]] void ThrowDuplicateName(const std::string& name, const IndexLine& line)
{
    std::ostringstream msg;
    msg << "[rellix] FAI index ERROR: duplicate sequence name '" << name << "' in line "
        << line.number << "; names must be unique in a FASTA/FASTQ file\n"
        << "  file: " << line.faiFilename;
    throw std::runtime_error{msg.str()};
}

[[noreturn]] void ThrowFieldCount(size_t observed, const std::string& line,
                                  const std::string& faiFilename)
{
    std::ostringstream msg;
    msg << "[rellix] FAI index ERROR: malformed index line, incorrect number of fields:\n"
        << "  expected: 5 for FASTA, or 6 for FASTQ\n"
        << "  observed: " << observed << " in line:\n"
        << line << '\n'
        << "  file: " << faiFilename;
    throw std::runtime_error{msg.str()};
}

}  // namespace

FaiIndex::FaiIndex() : d_{std::make_unique<Private>()} {}

FaiIndex::FaiIndex(const std::string& faiFilename) : FaiIndex{}
{
    errno = 0;
    std::ifstream in{faiFilename};
    if (!in) {
        std::ostringstream msg;
        msg << "[rellix] FASTA index ERROR: could not open index file:\n"
            << "  FAI file: " << faiFilename;
        AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }

    std::string line;
    uint64_t number = 0;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() != 5 && fields.size() != 6)
            ThrowFieldCount(fields.size(), line, faiFilename);
        const IndexLine where{line, ++number, faiFilename};
        if (HasSequence(fields[0])) ThrowDuplicateName(fields[0], where);
        Add(fields[0], ParseEntry(fields, where));
    }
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
            "[rellix] FAI index ERROR: could not find entry for sequence name: " + name};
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
