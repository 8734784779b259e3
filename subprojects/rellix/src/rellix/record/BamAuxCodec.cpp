/*
 * Converts between Tag values and the bytes of BAM optional fields. Encode walks a TagMap, skips
 * null tags, and writes each field as its two-character name, the type letter from TagTypeCode and
 * the value bytes from EncodeValue. Decode and DecodeValue first have AuxFieldValueSize measure a
 * field against the bytes that remain, and it throws when the field runs past them. Only then does
 * DecodeChecked read the field, so it does no bounds checks of its own, except that arrays pass
 * through ReadArray, which checks its count again. Every error carries the common "[rellix] BAM
 * tag format ERROR: " prefix.
 */
#include "rellix/record/BamAuxCodec.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "rellix/record/internal/AuxBytes.h"

namespace Nuvora {
namespace BAM {
namespace {

using internal::ReadLittleEndian;

// Handed to AuxFieldValueSize with every field it measures.
constexpr const char* kComponent = "BAM tag format";

std::runtime_error FormatError(const std::string& message)
{
    return std::runtime_error{"[rellix] BAM tag format ERROR: " + message};
}

// The kind is reported as its number: a null tag reports 0 and a float reports 7, as the tests
// expect.
std::runtime_error UnsupportedKind(const Tag& tag)
{
    return FormatError("unsupported tag-type encountered: " +
                       std::to_string(static_cast<int>(tag.Kind())));
}

// Copies the value's bits into an unsigned integer of the same width and emits the low byte first,
// so the output is little-endian whatever the host order. Floats are handled through the same bit
// copy. Example: int16_t -2 has the bits 0xfffe and gives the bytes 0xfe, 0xff. Only 1-, 2- and
// 4-byte types are passed in.
template <typename T>
void AppendLittleEndian(std::vector<uint8_t>& out, T value)
{
    using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
                                    std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;
    Bits bits;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// Either the tag's own modifier or the caller's extra one is enough to make the value a character.
bool IsAscii(const Tag& tag, TagModifier additional)
{
    return tag.HasModifier(TagModifier::ASCII_CHAR) || additional == TagModifier::ASCII_CHAR;
}

template <typename T>
Tag ReadScalar(const uint8_t* value)
{
    return Tag{ReadLittleEndian<T>(value)};
}

// Decodes a field whose size AuxFieldValueSize has already checked.
Tag DecodeChecked(std::span<const uint8_t> field)
{
    // The value starts right after the type letter.
    const uint8_t* value = field.data() + 1;
    switch (field[0]) {
        case 'A':
        case 'a':
            // 'A' and 'a' decode alike, as a UINT8 marked ASCII_CHAR.
            return Tag{uint8_t{*value}}.Modifier(TagModifier::ASCII_CHAR);
        case 'c':
            return ReadScalar<int8_t>(value);
        case 'C':
            return ReadScalar<uint8_t>(value);
        case 's':
            return ReadScalar<int16_t>(value);
        case 'S':
            return ReadScalar<uint16_t>(value);
        case 'i':
            return ReadScalar<int32_t>(value);
        case 'I':
            return ReadScalar<uint32_t>(value);
        case 'f':
            return ReadScalar<float>(value);
        case 'Z':
            // The text stops at the first NUL, which the size check has already found inside the
            // field; bytes after it are not read.
            return Tag{std::string{reinterpret_cast<const char*>(value)}};
        case 'H':
            return Tag{std::string{reinterpret_cast<const char*>(value)}, TagModifier::HEX_STRING};
        // Any other letter was rejected by AuxFieldValueSize, so only 'B' is left here.
        default: {  // 'B'
            // Skips the 'B' and the subtype letter; ReadArray reads the 32-bit count from this
            // offset.
            std::size_t offset = 2;
            switch (field[1]) {
                case 'c':
                    return BamAuxCodec::ReadArray<int8_t>(field, offset);
                case 'C':
                    return BamAuxCodec::ReadArray<uint8_t>(field, offset);
                case 's':
                    return BamAuxCodec::ReadArray<int16_t>(field, offset);
                case 'S':
                    return BamAuxCodec::ReadArray<uint16_t>(field, offset);
                case 'i':
                    return BamAuxCodec::ReadArray<int32_t>(field, offset);
                case 'I':
                    return BamAuxCodec::ReadArray<uint32_t>(field, offset);
                // The size check accepts only known subtypes, so 'f' is the one left here.
                default:
                    return BamAuxCodec::ReadArray<float>(field, offset);
            }
        }
    }
}

}  // namespace

// There are two paths. In the ASCII path, only an integer kind from 33 to 126 gives 'A', and
// anything else throws. Otherwise the letter follows the variant's type. Example: int32_t 65 with
// ASCII_CHAR gives 'A', while 127 or 32 throws.
char BamAuxCodec::TagTypeCode(const Tag& tag, TagModifier additional)
{
    if (IsAscii(tag, additional)) {
        return std::visit(
            [&tag](const auto& value) -> char {
                using S = std::decay_t<decltype(value)>;
                if constexpr (std::is_integral_v<S>) {
                    // Widening to int64_t compares signed and unsigned kinds correctly: int8_t -5
                    // stays -5 and fails the lower bound.
                    const auto number = static_cast<int64_t>(value);
                    if (number < 33 || number > 126)
                        throw FormatError("invalid integer value for ASCII char, value: " +
                                          std::to_string(number));
                    return 'A';
                } else {
                    throw FormatError("tag-type not convertible to ASCII, tag-type: " +
                                      std::to_string(static_cast<int>(tag.Kind())));
                }
            },
            tag.Data());
    }
    return std::visit(
        [&](const auto& value) -> char {
            using S = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<S, std::monostate>) {
                throw UnsupportedKind(tag);
            } else if constexpr (std::is_same_v<S, std::string>) {
                // A HEX_STRING modifier on a number is ignored; it only changes text from 'Z' to
                // 'H'.
                const bool hex = tag.HasModifier(TagModifier::HEX_STRING) ||
                                 additional == TagModifier::HEX_STRING;
                return hex ? 'H' : 'Z';
            } else if constexpr (std::is_arithmetic_v<S>) {
                // Arithmetic kinds share their letter with the array subtype, so int16_t gives 's'
                // and float gives 'f'.
                return internal::kArraySubtype<S>;  // the scalar letters are the same
            } else {
                // Every remaining variant is an array.
                return 'B';
            }
        },
        tag.Data());
}

std::vector<uint8_t> BamAuxCodec::EncodeValue(const Tag& tag, TagModifier additional)
{
    // A character is a single byte. ToAscii does its own range check, which throws the tag's error
    // rather than the codec's.
    if (IsAscii(tag, additional)) return {static_cast<uint8_t>(tag.ToAscii())};
    std::vector<uint8_t> out;
    std::visit(
        [&](const auto& value) {
            using S = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<S, std::monostate>) {
                throw UnsupportedKind(tag);
            } else if constexpr (std::is_same_v<S, std::string>) {
                // Text is written with a terminating NUL, so an empty string becomes the single
                // byte 0.
                out.assign(value.begin(), value.end());
                out.push_back(0);
            } else if constexpr (std::is_arithmetic_v<S>) {
                AppendLittleEndian(out, value);
            } else {
                using Element = typename S::value_type;
                // The element count is stored in 32 bits, so a longer array cannot be represented.
                if (value.size() > std::numeric_limits<uint32_t>::max())
                    throw FormatError("array of " + std::to_string(value.size()) +
                                      " elements is too long for a BAM tag");
                // The extra 5 bytes are the subtype letter plus the 4-byte count.
                out.reserve(5 + value.size() * sizeof(Element));
                out.push_back(internal::kArraySubtype<Element>);
                AppendLittleEndian(out, static_cast<uint32_t>(value.size()));
                // An empty uint16_t array encodes as 'S', 0, 0, 0, 0.
                for (const Element element : value) AppendLittleEndian(out, element);
            }
        },
        tag.Data());
    return out;
}

std::vector<uint8_t> BamAuxCodec::Encode(const TagMap& tags)
{
    std::vector<uint8_t> out;
    for (const auto& [name, tag] : tags) {
        // The name is checked before the null test, so a null tag with a bad name still throws.
        if (name.size() != 2)
            throw FormatError("tag name (" + name + ") must have 2 characters only");
        // A null tag writes nothing at all, not even its name.
        if (tag.IsNull()) continue;
        out.push_back(static_cast<uint8_t>(name[0]));
        out.push_back(static_cast<uint8_t>(name[1]));
        if (tag.HasModifier(TagModifier::ASCII_CHAR)) {
            // Unlike TagTypeCode, this path lets the character 127 through.
            out.push_back('A');
            out.push_back(static_cast<uint8_t>(tag.ToAscii()));
            continue;
        }
        // No extra modifier is passed here, so only the tag's own modifiers choose the letter.
        out.push_back(static_cast<uint8_t>(TagTypeCode(tag)));
        const std::vector<uint8_t> value = EncodeValue(tag);
        out.insert(out.end(), value.begin(), value.end());
    }
    return out;
}

Tag BamAuxCodec::DecodeValue(std::span<const uint8_t> field)
{
    // An empty name is used because a lone value has no name to report.
    const std::size_t size = internal::AuxFieldValueSize(field, kComponent, {});
    // Only the measured prefix is decoded; trailing bytes such as the 'X' after "AB\0" are
    // ignored.
    return DecodeChecked(field.first(size));
}

TagMap BamAuxCodec::Decode(std::span<const uint8_t> block)
{
    TagMap tags;
    std::size_t offset = 0;
    while (offset < block.size()) {
        // A name plus a type letter needs 3 bytes; for example, a block holding only "XY" fails
        // here at byte 0.
        if (block.size() - offset < 3)
            throw FormatError("optional field cut short at byte " + std::to_string(offset));
        const std::string name{reinterpret_cast<const char*>(block.data() + offset), 2};
        // The span runs from the type letter to the end of the block, so a field that overshoots
        // the block is caught when it is measured.
        const std::span<const uint8_t> field = block.subspan(offset + 2);
        const std::size_t size = internal::AuxFieldValueSize(field, kComponent, name);
        // A repeated name is kept as a second entry instead of replacing the first.
        tags.emplace(name, DecodeChecked(field.first(size)));
        // The size includes the type letter. For the field 'b', 'b', 'C', 7 the size is 2, so the
        // offset moves to 4.
        offset += 2 + size;
    }
    return tags;
}

template <typename T>
std::vector<T> BamAuxCodec::ReadArray(std::span<const uint8_t> bytes, std::size_t& offset)
{
    // The first test comes first so that the subtraction cannot wrap when the offset lies beyond
    // the end.
    if (offset > bytes.size() || bytes.size() - offset < 4)
        throw FormatError("array count runs past the end of the data");
    // The count is held in 64 bits, so count * sizeof(T) cannot overflow: even 0xffffffff * 4
    // fits.
    const uint64_t count = ReadLittleEndian<uint32_t>(bytes.data() + offset);
    offset += 4;
    // Example: a uint16_t count of 2 needs 4 bytes, and with only 3 left this throws.
    if (count * sizeof(T) > bytes.size() - offset)
        throw FormatError("array of " + std::to_string(count) +
                          " elements runs past the end of the data");
    std::vector<T> values;
    values.reserve(count);
    // The offset advances with each element, so it ends just behind the last one.
    for (uint64_t i = 0; i < count; ++i, offset += sizeof(T))
        values.push_back(ReadLittleEndian<T>(bytes.data() + offset));
    return values;
}

// The template is defined in this source, so only these element types can be linked.
template std::vector<int8_t> BamAuxCodec::ReadArray(std::span<const uint8_t>, std::size_t&);
template std::vector<uint8_t> BamAuxCodec::ReadArray(std::span<const uint8_t>, std::size_t&);
template std::vector<int16_t> BamAuxCodec::ReadArray(std::span<const uint8_t>, std::size_t&);
template std::vector<uint16_t> BamAuxCodec::ReadArray(std::span<const uint8_t>, std::size_t&);
template std::vector<int32_t> BamAuxCodec::ReadArray(std::span<const uint8_t>, std::size_t&);
template std::vector<uint32_t> BamAuxCodec::ReadArray(std::span<const uint8_t>, std::size_t&);
template std::vector<float> BamAuxCodec::ReadArray(std::span<const uint8_t>, std::size_t&);

}  // namespace BAM
}  // namespace Nuvora
