#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Nuvora {
namespace BAM {

/// The ".gzi" index beside a BGZF file: where each block after the first
/// starts, in the compressed file and in the data. The file is a
/// little-endian 64-bit entry count followed by that many pairs of 64-bit
/// offsets (compressed, uncompressed).
///
/// htslib takes an index's numbers as they come: it allocates room for the
/// count it reads before reading any entry, and a seek that the entries
/// place beyond the end of a block's data aborts the process. So every index
/// is loaded here first and checked against its data file, block by block,
/// before htslib is given it.
class GziIndex {
public:
    /// One block start.
    struct Entry {
        uint64_t compressed = 0;
        uint64_t uncompressed = 0;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    /// Loads and checks dataFilename + ".gzi"; nothing (errno telling why)
    /// when that file cannot be opened, so that callers report a missing
    /// index in their own words. Throws std::runtime_error
    /// "[rellix] GZI index ERROR: <gzi>: <what>" when the index file is
    /// damaged: a size that is not 8 bytes plus 16 per entry (checked before
    /// the entries are read). An index that does not fit the data file's
    /// blocks is the stale-index error (ThrowStaleGziIndex), with what does
    /// not fit as its detail: compressed offsets that do not increase or
    /// uncompressed ones that decrease, an entry past the end of the data
    /// file, an entry inside a block or whose uncompressed offset is not the
    /// data size of the blocks before it, and a block with data that no
    /// entry lists. Also throws (the first form) when the data file cannot be
    /// read, ends inside a block, or has no block where an entry or the block
    /// before says one starts.
    static std::optional<GziIndex> Load(const std::string& dataFilename);

    /// The listed entries, in file order (without the first block's, which
    /// is implied).
    const std::vector<Entry>& Entries() const { return entries_; }

    /// The number of bytes of data the file holds once decompressed.
    uint64_t DataSize() const { return dataSize_; }

private:
    GziIndex(std::vector<Entry> entries, uint64_t dataSize);

    std::vector<Entry> entries_;
    uint64_t dataSize_;
};

}  // namespace BAM
}  // namespace Nuvora
