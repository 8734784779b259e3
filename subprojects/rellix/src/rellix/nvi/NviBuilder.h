#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "rellix/nvi/NviRow.h"

namespace Nuvora {
namespace BAM {

class BamRecord;

/// Writes the NVI index of a BAM file from its records, handed over one by
/// one in file order.
///
/// Memory does not grow with the file: every column has a fixed 64 KiB
/// buffer that goes to a temporary file (the index name followed by
/// ".build", created exclusively) whenever it fills. Close() streams the
/// columns back into one BGZF file, written under the index name followed by
/// ".tmp" and renamed to the index name only once it is complete and closed
/// without error; so a failed build never leaves a partial
/// ".nvi" behind, nor its scratch files.
///
/// Optional sections are written only when some record needs them: MappedData
/// when a record is mapped, BarcodeData when a record has barcodes, and
/// ReferenceData when references are tracked and the records stay grouped
/// by reference throughout.
class NviBuilder {
public:
    /// A builder that does not track ReferenceData. numThreads compression
    /// threads (0: one per processor; only more than 1 starts threads).
    NviBuilder(const std::string& nviFile, int compressionLevel, size_t numThreads);
    /// Tracks ReferenceData when numReferences is above 0.
    NviBuilder(const std::string& nviFile, size_t numReferences, int compressionLevel,
               size_t numThreads);
    /// Tracks ReferenceData when numReferences is above 0 and trackReferences.
    NviBuilder(const std::string& nviFile, size_t numReferences, bool trackReferences,
               int compressionLevel, size_t numThreads);

    NviBuilder(const NviBuilder&) = delete;
    NviBuilder& operator=(const NviBuilder&) = delete;

    /// Closes a builder that is not closed yet; a failure of that is
    /// swallowed (and then no index is left).
    ~NviBuilder();

    /// Adds the row of the next record, which starts at BGZF virtual offset
    /// vOffset in its BAM file. The values follow the section types'
    /// AddRecord, except that a barcode quality above 127 is kept by its low
    /// 8 bits (200 is stored as -56) instead of failing. Refreshes the
    /// record's tag map and aligned-span cache first; a record whose values
    /// cannot be worked out throws and adds nothing.
    void AddRecord(const BamRecord& record, int64_t vOffset);

    /// Adds the next row. A row is taken whole or not at all: a reference
    /// index without a range (std::out_of_range) adds nothing. Does nothing
    /// once the builder is closed.
    void AddRow(const NviRow& row);

    /// Writes the index file; a second call does nothing. On failure the
    /// builder stays open and no index file is left.
    void Close();

    /// Ends an unfinished build without writing anything: the scratch file
    /// goes, an index already on disk stays as it was, and Close() and the
    /// destructor then do nothing. For callers whose input failed part-way,
    /// as an index of only some records would pass for a whole one.
    void Abandon();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace BAM
}  // namespace Nuvora
