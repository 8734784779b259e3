#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "rellix/fastx/FaiEntry.h"

namespace Nuvora {
namespace BAM {

/// The in-memory form of a FASTA (5 columns) or FASTQ (6 columns) ".fai"
/// index: names in file order and an entry per name. A name added twice is
/// listed twice and keeps its first entry.
class FaiIndex {
public:
    /// The longest index line read, not counting its line end: the longest
    /// that htslib's index loader takes whole (it reads lines into 64 KiB),
    /// and so the longest any reader of this library can use. A longer line
    /// is refused as it is read, so that a damaged index is never held whole.
    static constexpr size_t kMaxLineLength = 0x10000 - 2;

    FaiIndex();

    /// Loads an index file, checking every line as it is read. Throws
    /// std::runtime_error when the file cannot be opened, a line is longer
    /// than kMaxLineLength, a line does not have 5 or 6 fields, a field is not a plain decimal
    /// number within 64 bits, a line has 0 bases per line or fewer bytes than bases per line, or a
    /// name comes twice; the errors name the file and the line ("x.fai, line 3: ..."). A line may
    /// end in CR LF. The open error says "FASTQ index" for the index of a file with a FASTQ
    /// extension, "FASTA index" otherwise.
    explicit FaiIndex(const std::string& faiFilename);

    /// Loads the lines of `names` alone, each checked as above; every other
    /// line is passed over once its name is read. For a reader of a few
    /// records of a large file, which then holds their entries, not the
    /// whole file's. A name the file lacks is not in the index. Errors name
    /// the line of the file, as above.
    FaiIndex(const std::string& faiFilename, std::vector<std::string> names);

    FaiIndex(FaiIndex&&) noexcept;
    FaiIndex& operator=(FaiIndex&&) noexcept;
    FaiIndex(const FaiIndex&) = delete;
    FaiIndex& operator=(const FaiIndex&) = delete;
    ~FaiIndex();

    /// Writes dataFilename + ".fai" (FASTA or FASTQ, plain or BGZF) through
    /// htslib.
    static void Create(const std::string& dataFilename);

    /// Checks every entry against the data file `dataFilename` of dataSize
    /// bytes (uncompressed). Readers call it before their first seek, so that
    /// no index entry can send them outside the data. A record whose offset,
    /// or whose bases (and qualities) laid out in lines, reach past the end
    /// of the data is the stale-index error (StaleIndexError.h) of the first
    /// such record, with the index line and the sizes as its detail: an
    /// index made before its file shrank. A line width above maxLineWidth
    /// throws std::runtime_error naming the index file and the line.
    void CheckFits(const std::string& dataFilename, uint64_t dataSize,
                   uint64_t maxLineWidth = std::numeric_limits<uint64_t>::max()) const;

    /// The file the index was loaded from; empty for an index built by Add.
    const std::string& Filename() const;

    bool HasSequence(const std::string& name) const;
    const std::vector<std::string>& Names() const;

    /// Throws std::runtime_error for an unknown name.
    const FaiEntry& Entry(const std::string& name) const;
    /// Throws std::out_of_range for a row not below the number of names.
    const FaiEntry& Entry(uint32_t row) const;

    void Add(std::string name, FaiEntry entry);

    void Save(std::ostream& out) const;
    /// Creates or truncates the file; throws std::runtime_error when it
    /// cannot be written (no partial file is left behind).
    void Save(const std::string& faiFilename) const;

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

}  // namespace BAM
}  // namespace Nuvora
