#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/QualityValues.h"
#include "rellix/fastx/FaiIndex.h"

namespace Nuvora {
namespace BAM {

/// Bases and qualities of a range of a FASTQ record.
using FastqRange = std::pair<std::string, Data::QualityValues>;

/// One way of reading FASTQ records by name: the FAI index of the file and
/// the file opened for reading. The implementations differ in how they
/// reach a record's offset (plain text, or BGZF through its ".gzi").
class IndexedFastqReaderImpl {
public:
    IndexedFastqReaderImpl(const IndexedFastqReaderImpl&) = delete;
    IndexedFastqReaderImpl& operator=(const IndexedFastqReaderImpl&) = delete;
    virtual ~IndexedFastqReaderImpl();

    /// Bases and qualities of [begin, end) of a record; an end past the
    /// record is cut to its length. Throws std::runtime_error for an unknown
    /// name, a negative or inverted range, a begin past the record, a record
    /// that cannot be read whole (I/O error, no '+' line, quality text not
    /// matching the bases), and a record that is not the one its entry
    /// describes (the stale-index error of RecordBoundsCheck.h).
    virtual FastqRange Subsequence(const std::string& name, int32_t begin, int32_t end) = 0;

    const std::string& FastqFilename() const { return fastqFilename_; }
    const FaiIndex& Index() const { return index_; }
    /// The index holds only the records the reader was opened for.
    bool Restricted() const { return restricted_; }

protected:
    /// Loads fastqFilename + ".fai": every entry, or with `only` the
    /// entries of those names alone.
    IndexedFastqReaderImpl(std::string fastqFilename, const std::vector<std::string>* only);

    /// For a file that holds no records: no index file is read and the
    /// index stays empty.
    IndexedFastqReaderImpl(std::string fastqFilename, bool restricted);

    /// Refuses an index whose entries reach outside the data (`dataSize`
    /// bytes once decompressed); the implementations call it once the file
    /// has opened, before any seek.
    void CheckIndexFitsData(uint64_t dataSize) const;

    std::string fastqFilename_;
    std::string faiFilename_;
    bool restricted_;
    FaiIndex index_;
};

/// The implementation for a file: plain text or BGZF, or, for a file that
/// holds no data (BgzipUtility::HoldsNoData), one that needs no index and
/// holds no record. Throws std::runtime_error for a name without a FASTQ
/// extension, for plain gzip (with advice on how to convert it) and for
/// files that cannot be opened or lack their indexes. With `only`, the
/// reader's index holds the entries of those names alone.
std::unique_ptr<IndexedFastqReaderImpl> MakeFastqReaderImpl(
    const std::string& filename, const std::vector<std::string>* only = nullptr);

}  // namespace BAM
}  // namespace Nuvora
