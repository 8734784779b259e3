#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace Nuvora {
namespace BAM {
namespace internal {

/// A little-endian number read from bytes the caller has bounds-checked.
template <typename T>
T ReadLittleEndian(const uint8_t* bytes)
{
    using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
                                    std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;
    Bits bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<Bits>(Bits{bytes[i]} << (8 * i));
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

/// The letter of a number type: the 'B' array subtype, and the type letter
/// of a single value of that type.
template <typename T>
constexpr char kArraySubtype = std::is_same_v<T, int8_t>     ? 'c'
                               : std::is_same_v<T, uint8_t>  ? 'C'
                               : std::is_same_v<T, int16_t>  ? 's'
                               : std::is_same_v<T, uint16_t> ? 'S'
                               : std::is_same_v<T, int32_t>  ? 'i'
                               : std::is_same_v<T, uint32_t> ? 'I'
                                                             : 'f';

/// The element size of a 'B' array subtype; 0 for an unknown subtype.
std::size_t ArrayElementSize(uint8_t subtype);

/// The size of one optional field's value, type letter included: `field`
/// starts at the type letter and runs to the end of the bytes available.
/// Never reads past that end. An unknown type letter or array subtype throws
/// "[rellix] <component> ERROR: unsupported (array-)tag-type encountered: X";
/// a value that runs past the end throws "[rellix] <component> ERROR: ..."
/// naming the tag when `name` is not empty.
std::size_t AuxFieldValueSize(std::span<const uint8_t> field, std::string_view component,
                              std::string_view name);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
