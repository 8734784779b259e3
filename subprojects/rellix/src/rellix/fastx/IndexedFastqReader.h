#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/GenomicInterval.h"
#include "data/Orientation.h"
#include "rellix/fastx/IndexedFastqReaderImpl.h"

namespace Nuvora {
namespace BAM {

class BamRecord;

/// Random access to the records of a FASTQ file by name, through its ".fai"
/// index: plain text, or BGZF with its ".gzi". Plain gzip is refused with
/// advice on converting it. A file that holds no data (empty, or compressed
/// holding nothing) has no record and needs no index.
///
/// Every fetch reads one record from its indexed offset and returns one
/// quality value per base, or throws.
class IndexedFastqReader {
public:
    explicit IndexedFastqReader(const std::string& filename);

    /// A reader of the records of `names` alone: its index holds their
    /// entries, not the whole file's, so a reader for a few records of a
    /// large file costs little memory. Every other name is unknown to it.
    IndexedFastqReader(const std::string& filename, const std::vector<std::string>& names);

    /// Opens a second, independent reader on the same file (and the same
    /// records).
    IndexedFastqReader(const IndexedFastqReader& other);
    IndexedFastqReader& operator=(const IndexedFastqReader& other);
    IndexedFastqReader(IndexedFastqReader&&) noexcept;
    IndexedFastqReader& operator=(IndexedFastqReader&&) noexcept;
    ~IndexedFastqReader();

    /// Bases and qualities of [begin, end) of a record; an end past the
    /// record is cut to its length. Throws the stale-index error unless the
    /// record's header stands before its indexed offset and the record holds
    /// the bases its entry says (CheckRecordHeader, CheckParsedLength).
    FastqRange Subsequence(const std::string& name, int32_t begin, int32_t end);
    /// The same for the interval's name, start and end.
    FastqRange Subsequence(const Data::GenomicInterval& interval);

    /// As IndexedFastaReader::ReferenceSubsequence, with the qualities:
    /// every inserted gap has quality 0.
    FastqRange ReferenceSubsequence(const BamRecord& record, Data::Orientation orientation,
                                    bool gapped, bool exciseSoftClips);

    /// Throws the stale-index error (RecordBoundsReader) unless every
    /// record stands where the index puts it, its header just before its
    /// offset and its '+' line just after its bases: finds a stale index
    /// before any work, where each fetch checks only its own record.
    void CheckRecordBounds() const;

    size_t NumSequences() const;
    std::vector<std::string> Names() const;
    /// Throws std::out_of_range for a row not below NumSequences().
    std::string Name(size_t row) const;
    bool HasSequence(const std::string& name) const;
    /// Throws the stale-index error (ThrowStaleIndex) naming the index and
    /// the file unless the index lists `name`: for a name read from the file
    /// itself, which an index made before the record was renamed or added
    /// does not know.
    void CheckListed(const std::string& name) const;
    /// Throws std::runtime_error for a name not in the index.
    uint64_t SequenceLength(const std::string& name) const;

private:
    std::unique_ptr<IndexedFastqReaderImpl> impl_;
};

}  // namespace BAM
}  // namespace Nuvora
