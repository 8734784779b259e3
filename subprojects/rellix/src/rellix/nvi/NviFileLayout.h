#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "rellix/nvi/NviOutputFile.h"
#include "rellix/nvi/NviReferenceRange.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// The fixed 32-byte head of every NVI file: magic "NVI\1", version (4 bytes),
/// sections (2), read count (4), then 18 reserved zero bytes. All numbers in
/// the file are little-endian.
struct NviFileHeader {
    static constexpr size_t kSize = 32;
    static constexpr std::array<char, 4> kMagic{'N', 'V', 'I', '\x01'};

    uint32_t version = 0;
    uint16_t sections = 0;
    uint32_t numReads = 0;

    std::array<char, kSize> Encode() const;
    /// Reads the fields after the magic (the caller checked the magic).
    static NviFileHeader Decode(const std::array<char, kSize>& bytes);
};

/// Swaps a value between host and file (little-endian) byte order; does
/// nothing on a little-endian host.
template <typename T>
T FileByteOrder(T value)
{
    static_assert(std::is_arithmetic_v<T>);
    if constexpr (sizeof(T) == 1 || std::endian::native == std::endian::little) {
        return value;
    } else {
        std::array<unsigned char, sizeof(T)> bytes;
        std::memcpy(bytes.data(), &value, sizeof(T));
        std::reverse(bytes.begin(), bytes.end());
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }
}

/// Writes count elements in file byte order; false when any byte could not be
/// written. A big-endian host swaps through a bounded scratch buffer rather
/// than a copy of the whole column.
template <typename T>
bool WriteElements(NviOutputFile& out, const T* data, size_t count)
{
    if constexpr (sizeof(T) == 1 || std::endian::native == std::endian::little) {
        return out.Write(data, count * sizeof(T));
    } else {
        constexpr size_t kScratch = 65536 / sizeof(T);
        std::vector<T> scratch;
        for (size_t done = 0; done < count; done += scratch.size()) {
            scratch.assign(data + done, data + done + std::min(kScratch, count - done));
            for (T& value : scratch) value = FileByteOrder(value);
            const size_t bytes = scratch.size() * sizeof(T);
            if (!out.Write(scratch.data(), bytes)) return false;
        }
        return true;
    }
}

/// Writes a ReferenceData section: the entry count, then each entry's tId,
/// beginRow and endRow. False when any byte could not be written.
bool WriteReferenceData(NviOutputFile& out, const std::vector<NviReferenceRange>& entries);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
