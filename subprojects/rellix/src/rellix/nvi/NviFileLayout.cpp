/*
 * Encodes and decodes the 32-byte NVI header at fixed offsets and writes a ReferenceData section,
 * turning every number into file byte order on the way.
 */
#include "rellix/nvi/NviFileLayout.h"

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

template <typename T>
void Put(char* at, T value)
{
    // Swap before copying, so the bytes at the offset are little-endian whatever the host; memcpy
    // also allows offsets such as 10 that are not aligned for T.
    value = FileByteOrder(value);
    std::memcpy(at, &value, sizeof(T));
}

template <typename T>
T Get(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return FileByteOrder(value);
}

}  // namespace

std::array<char, NviFileHeader::kSize> NviFileHeader::Encode() const
{
    std::array<char, kSize> bytes{};  // the reserved tail stays zero
    std::copy(kMagic.begin(), kMagic.end(), bytes.begin());
    Put(bytes.data() + 4, version);
    Put(bytes.data() + 8, sections);
    Put(bytes.data() + 10, numReads);
    return bytes;
}

NviFileHeader NviFileHeader::Decode(const std::array<char, kSize>& bytes)
{
    NviFileHeader header;
    header.version = Get<uint32_t>(bytes.data() + 4);
    header.sections = Get<uint16_t>(bytes.data() + 8);
    header.numReads = Get<uint32_t>(bytes.data() + 10);
    return header;
}

bool WriteReferenceData(NviOutputFile& out, const std::vector<NviReferenceRange>& entries)
{
    const auto count = static_cast<uint32_t>(entries.size());
    if (!WriteElements(out, &count, 1)) return false;
    for (const NviReferenceRange& entry : entries) {
        // Each entry takes 12 bytes after the 4-byte count, so three entries make 40 bytes; the
        // first failed write ends the section with false.
        const int32_t fields[] = {entry.tId, entry.beginRow, entry.endRow};
        if (!WriteElements(out, fields, 3)) return false;
    }
    return true;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
