#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rellix/fastx/FaiIndex.h"

namespace Nuvora {
namespace BAM {

/// A record read through an index must be the record the index names: an
/// index made for an earlier version of its file sends a reader into other
/// bytes, which it would take for the record's sequence. So the line before
/// a record's indexed offset must be its header: '>' or '@', the name, then
/// white space or the end of the line.

/// The bytes [from, from + count) of a file's uncompressed data, fewer only
/// at the end of the data; throws on a read error.
using DataBytes = std::function<std::string(uint64_t from, size_t count)>;

/// How many bytes before a record's offset a reader hands to
/// CheckRecordHeader: enough for the header line of the name with a short
/// comment, so that one small read usually settles it.
size_t RecordHeaderWindow(const std::string& name);

/// Throws std::runtime_error "[rellix] FAI index ERROR: <index>: record
/// <name> does not match <file>; the index is stale: rebuild it (samtools
/// faidx / samtools fqidx)" unless the line that ends just before `offset` in
/// the data is the header of `name`. `before` holds the data's bytes just
/// before `offset`, RecordHeaderWindow(name) of them (all there are when the
/// data starts closer; fewer means the data ends before the offset); `read`
/// is asked for more only when the header line starts further back, a chunk
/// at a time.
void CheckRecordHeader(std::string_view before, uint64_t offset, const std::string& name,
                       const DataBytes& read, const std::string& faiFilename,
                       const std::string& dataFilename);

/// Checks record headers for readers that do not read the data file
/// themselves (htslib reads FASTA files) and before any work (every record
/// of a guide file). Opens the file, plain or BGZF through its ".gzi", and
/// throws std::runtime_error naming the file when it cannot be read.
class RecordHeaderReader {
public:
    explicit RecordHeaderReader(const std::string& dataFilename);
    ~RecordHeaderReader();
    RecordHeaderReader(const RecordHeaderReader&) = delete;
    RecordHeaderReader& operator=(const RecordHeaderReader&) = delete;

    /// Checks the record `name` of the index (CheckRecordHeader).
    void Check(const FaiIndex& index, const std::string& name);
    /// Checks every record of the index.
    void CheckAll(const FaiIndex& index);

private:
    std::string Read(uint64_t from, size_t count);

    struct Private;
    std::unique_ptr<Private> d_;
};

}  // namespace BAM
}  // namespace Nuvora
