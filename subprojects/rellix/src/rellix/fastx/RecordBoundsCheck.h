#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rellix/fastx/FaiEntry.h"
#include "rellix/fastx/FaiIndex.h"
#include "rellix/fastx/StaleIndexError.h"

namespace Nuvora {
namespace BAM {

/// A record read through an index must be the record the index names at
/// both ends: an index made for an earlier version of its file sends a
/// reader into other bytes, which it would take for the record's sequence,
/// or cuts a record that has grown. So the line before a record's indexed
/// offset must be its header ('>' or '@', the name, then white space or the
/// end of the line), and after its last base and that line's end the next
/// line must start the quality line ('+', FASTQ) or the next record ('>',
/// FASTA), or the data must end there.

/// The bytes [from, from + count) of a file's uncompressed data, fewer only
/// at the end of the data; throws on a read error.
using DataBytes = std::function<std::string(uint64_t from, size_t count)>;

/// How many bytes before a record's offset a reader hands to
/// CheckRecordHeader: enough for the header line of the name with a short
/// comment, so that one small read usually settles it.
size_t RecordHeaderWindow(const std::string& name);

/// Throws the stale-index error unless the line that ends just before
/// `offset` in the data is the header of `name`. `before` holds the data's
/// bytes just before `offset`, RecordHeaderWindow(name) of them (all there
/// are when the data starts closer; fewer means the data ends before the
/// offset); `read` is asked for more only when the header line starts
/// further back, a chunk at a time.
void CheckRecordHeader(std::string_view before, uint64_t offset, const std::string& name,
                       const DataBytes& read, const std::string& faiFilename,
                       const std::string& dataFilename);

/// How many bytes from a record's last base a reader hands to
/// CheckRecordEnd: room for trailing blanks, a CR LF line end and the next
/// line's first byte.
constexpr size_t kRecordEndWindow = 64;

/// Where the bytes handed to CheckRecordEnd start: the byte of the record's
/// last base in the data, or its offset when it has no bases.
uint64_t RecordEndStart(const FaiEntry& entry);

/// Throws the stale-index error unless the record ends where its entry
/// says: a base at its last base's byte, then blanks up to the line end
/// (the last line of the data may have none), then any empty lines, then
/// '+' for a FASTQ entry (one with a quality offset) or '>' for a FASTA
/// one, or the end of the data. `bytes` holds up to kRecordEndWindow bytes
/// from RecordEndStart(entry) (fewer: the data ends); `read` is asked for
/// more only when they end in white space.
void CheckRecordEnd(std::string_view bytes, const FaiEntry& entry, const std::string& name,
                    const DataBytes& read, const std::string& faiFilename,
                    const std::string& dataFilename);

/// Throws the stale-index error unless a FASTQ record parsed from its
/// indexed offset holds as many bases as its entry says: the parser reads
/// the bases up to the '+' line, so a record that has grown or shrunk under
/// its index shows here without a read of its own. White space within the
/// sequence lines is not counted, as the index does not count it.
void CheckParsedLength(const std::string& bases, const FaiEntry& entry, const std::string& name,
                       const std::string& faiFilename, const std::string& dataFilename);

/// Checks both ends of records for readers that do not read the data file
/// themselves (htslib reads FASTA files) and before any work (every record
/// of a guide file). Opens the file, plain or BGZF through its ".gzi", and
/// throws std::runtime_error naming the file when it cannot be read.
class RecordBoundsReader {
public:
    explicit RecordBoundsReader(const std::string& dataFilename);
    ~RecordBoundsReader();
    RecordBoundsReader(const RecordBoundsReader&) = delete;
    RecordBoundsReader& operator=(const RecordBoundsReader&) = delete;

    /// Checks the record `name` of the index (CheckRecordHeader,
    /// CheckRecordEnd).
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
