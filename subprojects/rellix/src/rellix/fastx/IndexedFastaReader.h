#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/GenomicInterval.h"
#include "data/Orientation.h"

namespace Nuvora {
namespace BAM {

class BamRecord;

/// Random access to the sequences of a FASTA file (plain, or BGZF with its
/// ".gzi") through its existing ".fai" index; never builds an index. A file
/// that holds no data (empty, or compressed holding nothing) has no
/// sequence and needs no index.
///
/// Ranges are 0-based and half-open. A range that is negative, inverted or
/// runs past the end of the sequence is refused rather than clamped.
/// Fetched bases come without line ends or other white space.
class IndexedFastaReader {
public:
    /// Loads filename + ".fai" (and, for BGZF, its ".gzi" once checked
    /// against the file's blocks); throws std::runtime_error when the file
    /// cannot be read (named as itself, before its index is looked at), or
    /// when an index is missing or damaged.
    explicit IndexedFastaReader(const std::string& filename);

    /// Opens a second, independent reader on the same file.
    IndexedFastaReader(const IndexedFastaReader& other);
    IndexedFastaReader& operator=(const IndexedFastaReader& other);
    IndexedFastaReader(IndexedFastaReader&&) noexcept;
    IndexedFastaReader& operator=(IndexedFastaReader&&) noexcept;
    ~IndexedFastaReader();

    /// The bases [begin, end) of a sequence; "" when begin equals end. Each
    /// fetch first checks that the record stands where its index entry puts
    /// it, at both ends (RecordBoundsReader), as the index may be older than
    /// the file.
    std::string Subsequence(const std::string& name, int32_t begin, int32_t end) const;

    /// The bases of the interval's [start, end) on its sequence.
    std::string Subsequence(const Data::GenomicInterval& interval) const;

    /// The reference bases a mapped record covers, [ReferenceStart(),
    /// ReferenceEnd()) of its reference. `gapped` inserts '-' where the
    /// record has inserted (and, unless excised, soft-clipped) bases and '*'
    /// for padding; NATIVE turns the text to a reverse-strand record's own
    /// order. An unmapped record throws the record's reference-name error.
    std::string ReferenceSubsequence(const BamRecord& record, Data::Orientation orientation,
                                     bool gapped, bool exciseSoftClips) const;

    /// The bases of a region text: "name", "name:begin" or "name:begin-end",
    /// positions 1-based and inclusive.
    std::string Subsequence(const char* region) const;

    /// Throws the stale-index error (RecordBoundsReader) unless every
    /// record stands where the index puts it, its header just before its
    /// offset and the next record (or the end of the data) just after its
    /// bases: finds a stale index before any work, where each fetch checks
    /// only its own record.
    void CheckRecordBounds() const;

    int32_t NumSequences() const;
    /// Throws std::runtime_error for a row not below NumSequences().
    std::string Name(size_t row) const;
    std::vector<std::string> Names() const;
    bool HasSequence(const std::string& name) const;
    /// Throws the stale-index error (ThrowStaleIndex) naming the index and
    /// the file unless the index lists `name`: for a name read from the file
    /// itself, which an index made before the record was renamed or added
    /// does not know.
    void CheckListed(const std::string& name) const;
    /// Throws std::runtime_error for a name not in the index.
    int32_t SequenceLength(const std::string& name) const;

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

}  // namespace BAM
}  // namespace Nuvora
