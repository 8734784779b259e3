/*
 * Loads a tab-separated sequence index, where each line gives a name, length, byte offset, bases
 * per line and bytes per line, plus a quality offset when there is a sixth field. Private keeps
 * the names in file order beside a map from name to entry. Add fills both; lookups use the map,
 * and Save walks the name list, so output keeps the input's line order. Create has htslib write
 * the index for a data file.
 */
#include "rellix/FaiIndex.h"

#include <htslib/faidx.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "rellix/ErrnoReason.h"
#include "rellix/StringUtilities.h"

namespace Nuvora {
namespace BAM {

struct FaiIndex::Private {
    std::vector<std::string> names;
    std::unordered_map<std::string, FaiEntry> entries;
};

namespace {

// Expects the caller to have checked that there are 5 or 6 fields. A field with no number makes
// std::stoull/stoul throw std::invalid_argument, and one too large throws std::out_of_range;
// neither is turned into the runtime_error messages used elsewhere.
FaiEntry ParseEntry(const std::vector<std::string>& fields)
{
    FaiEntry entry;
    entry.length = std::stoull(fields[1]);
    entry.offset = std::stoull(fields[2]);
    entry.lineBases = std::stoul(fields[3]);
    entry.lineWidth = std::stoul(fields[4]);
    if (fields.size() == 6) entry.qualityOffset = std::stoll(fields[5]);
    return entry;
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
    // Cleared so that any errno reported on failure was set while opening this file.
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
    while (std::getline(in, line)) {
        // A line with one trailing tab still counts 5 fields, since Split adds no field for a
        // final delimiter. An empty line gives 0 fields and fails the count check.
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() != 5 && fields.size() != 6)
            ThrowFieldCount(fields.size(), line, faiFilename);
        Add(fields[0], ParseEntry(fields));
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
    // at() throws std::out_of_range for a row past the last name.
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
        // Only a file this call opened, and so truncated, is removed.
        if (opened) std::remove(faiFilename.c_str());  // no partial index left behind
        throw std::runtime_error{msg.str()};
    }
}

}  // namespace BAM
}  // namespace Nuvora
