#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

namespace Nuvora {
namespace BAM {

/// One line of a FASTA or FASTQ index (".fai"), without its name. Offsets
/// count bytes in the uncompressed data.
struct FaiEntry {
    uint64_t length = 0;         ///< number of bases
    uint64_t offset = 0;         ///< offset of the first base
    uint64_t lineBases = 0;      ///< bases per sequence line
    uint64_t lineWidth = 0;      ///< bytes per sequence line, line end included
    int64_t qualityOffset = -1;  ///< offset of the first quality character; -1 for FASTA

    /// The byte just past the last of the entry's bases when they start at
    /// `start` (its offset, or its quality offset), laid out in lines of
    /// lineBases characters every lineWidth bytes; nothing when that does
    /// not fit in 64 bits. Needs lineBases of at least 1.
    static std::optional<uint64_t> EndOf(uint64_t start, const FaiEntry& entry);

    friend bool operator==(const FaiEntry&, const FaiEntry&) = default;
};

/// Writes columns 2 to 5 tab-separated, and the quality offset as a sixth
/// column when it is 0 or more.
std::ostream& operator<<(std::ostream& out, const FaiEntry& entry);

}  // namespace BAM
}  // namespace Nuvora
