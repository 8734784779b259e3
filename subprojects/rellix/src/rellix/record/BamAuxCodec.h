#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "rellix/record/Tag.h"
#include "rellix/record/TagMap.h"

namespace Nuvora {
namespace BAM {

/// Tags to and from the binary form of BAM optional fields: a two-character
/// name, a type letter and the value, numbers little-endian.
///
/// Decoding takes bytes from outside (BAM files) and never reads past the end
/// of what it is given: an unknown type letter, a text without its NUL or an
/// array whose count runs past the end throws std::runtime_error
/// "[rellix] BAM tag format ERROR: ...".
class BamAuxCodec {
public:
    /// The type letter `tag` is written with, taking an extra modifier into
    /// account: 'A' for an integer from 33 to 126 marked ASCII_CHAR, 'H' for
    /// a text marked HEX_STRING, 'B' for arrays, else the kind's own letter.
    static char TagTypeCode(const Tag& tag, TagModifier additional = TagModifier::NONE);

    /// The value bytes alone (no name, no type letter).
    static std::vector<uint8_t> EncodeValue(const Tag& tag,
                                            TagModifier additional = TagModifier::NONE);

    /// A whole block of optional fields, in name order; null tags left out.
    static std::vector<uint8_t> Encode(const TagMap& tags);

    /// The value of the field whose type letter is field[0]; `field` runs to
    /// the end of the bytes available. 'A' and 'a' give a UINT8 marked
    /// ASCII_CHAR, 'H' a STRING marked HEX_STRING.
    static Tag DecodeValue(std::span<const uint8_t> field);

    /// Every field of a block; a name met again is kept beside the earlier
    /// field, after it.
    static TagMap Decode(std::span<const uint8_t> block);

    /// Reads an array's 32-bit count at `offset` and its elements; leaves
    /// `offset` just behind the last element. Instantiated for int8_t,
    /// uint8_t, int16_t, uint16_t, int32_t, uint32_t and float.
    template <typename T>
    static std::vector<T> ReadArray(std::span<const uint8_t> bytes, std::size_t& offset);
};

}  // namespace BAM
}  // namespace Nuvora
