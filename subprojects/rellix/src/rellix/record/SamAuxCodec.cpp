/*
 * Converts between a record's tag map and SAM's tab-separated optional-field text, and formats
 * header fields. Encoding walks the map in its own order and picks each type letter from the C++
 * kind the tag holds; the ASCII_CHAR and HEX_STRING modifiers override that choice. Decoding
 * splits the text on tabs, reads the type letter at index 3 and the value from index 5. Integers
 * are stored in the narrowest kind that holds them, so the width written is not the width read
 * back. Parse failures surface as boost::bad_lexical_cast or as runtime_error with the SAM tag
 * prefix.
 */
#include "rellix/record/SamAuxCodec.h"

#include <boost/lexical_cast.hpp>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <type_traits>

#include "rellix/files/StringUtilities.h"
#include "rellix/record/internal/AuxBytes.h"

namespace Nuvora {
namespace BAM {
namespace {

// Every codec error is built here, so all of them carry the same prefix that tests match on.
std::runtime_error SamTagError(const std::string& message)
{
    return std::runtime_error{"[rellix] SAM tag ERROR: " + message};
}

// As a standard stream writes a double by default: %g with six digits.
void AppendFloat(std::string& out, float value)
{
    // Thirty-two characters leave room for six significant digits plus sign, point and exponent.
    // to_chars writes no terminator, so the text is cut at result.ptr. Widening to double first
    // still prints 0.99f as 0.99, because rounding to six digits hides the float's error; 1234567
    // prints as 1.23457e+06.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

template <typename T>
void AppendNumber(std::string& out, T value)
{
    // Every integer width is widened to int64_t, which holds the whole uint32_t range, so
    // 4294967295 prints unchanged and 8-bit values print as numbers.
    if constexpr (std::is_floating_point_v<T>)
        AppendFloat(out, value);
    else
        out += std::to_string(static_cast<int64_t>(value));
}

// Assigning keeps the modifier an earlier field of this name left on the
// entry, as assigning any value to a tag does.
void AssignInteger(Tag& target, const std::string& value)
{
    // value has at least one character here, because Decode skips shorter fields. A leading minus
    // picks the signed path, where lexical_cast throws bad_lexical_cast beyond int32_t or on text
    // like "--5". The number then drops to the narrowest signed kind: -128 becomes int8_t and -129
    // becomes int16_t.
    if (value[0] == '-') {
        const auto number = boost::lexical_cast<int32_t>(value);
        if (number >= -128)
            target = static_cast<int8_t>(number);
        else if (number >= -32768)
            target = static_cast<int16_t>(number);
        else
            target = number;
        return;
    }
    // Otherwise the value is read as unsigned: "+7" parses to 7, "4294967296", "1.5" or " 5"
    // throws, and 300 lands in uint16_t.
    const auto number = boost::lexical_cast<uint32_t>(value);
    if (number <= 255)
        target = static_cast<uint8_t>(number);
    else if (number <= 65535)
        target = static_cast<uint16_t>(number);
    else
        target = number;
}

// Elements are read leniently: where no number stands, 0 is taken and the
// reading moves on by one character, so "c,1,,2" gives 1, 0, 2.
template <typename T>
std::vector<T> DecodeArray(const std::string& list)
{
    std::vector<T> values;
    const char* const begin = list.c_str();
    const char* const end = begin + list.size();
    // list still starts with the comma after the subtype letter, so reading begins at begin + 1.
    // Base 0 reads 0x1F as 31 and 017 as 15. The cast keeps only the element's low bits, so 200 as
    // int8_t is -56 and 256 as uint8_t is 0.
    for (const char* position = begin + 1; position < end;) {
        char* stop = nullptr;
        if constexpr (std::is_floating_point_v<T>)
            values.push_back(std::strtof(position, &stop));
        else if constexpr (std::is_signed_v<T>)
            values.push_back(static_cast<T>(std::strtol(position, &stop, 0)));
        else
            values.push_back(static_cast<T>(std::strtoul(position, &stop, 0)));
        // Skipping one character passes the comma. After the last number, position reaches or
        // passes end and the loop stops, so a trailing comma adds no element and an empty list
        // gives an empty vector.
        position = stop + 1;
    }
    return values;
}

void AssignArray(Tag& target, const std::string& value)
{
    // value is the subtype letter followed by the comma-led list, for example "S,1,2,3".
    const std::string list = value.substr(1);
    switch (value[0]) {
        case 'c':
            target = DecodeArray<int8_t>(list);
            return;
        case 'C':
            target = DecodeArray<uint8_t>(list);
            return;
        case 's':
            target = DecodeArray<int16_t>(list);
            return;
        case 'S':
            target = DecodeArray<uint16_t>(list);
            return;
        case 'i':
            target = DecodeArray<int32_t>(list);
            return;
        case 'I':
            target = DecodeArray<uint32_t>(list);
            return;
        case 'f':
            target = DecodeArray<float>(list);
            return;
        default:
            throw SamTagError("unsupported array-tag-type encountered: " + value.substr(0, 1));
    }
}

}  // namespace

std::string SamAuxCodec::FormatHeaderField(const std::string& tag, const std::string& value)
{
    return '\t' + tag + ':' + value;
}

std::string SamAuxCodec::EncodeTag(const std::string& name, const Tag& tag)
{
    // The name is checked before the null test, so a bad name throws even for a null tag.
    if (name.size() != 2) throw SamTagError("malformed tag name: " + name);
    if (tag.IsNull()) return {};

    std::string out = name + ':';
    // ASCII_CHAR is tested before the held kind, so any tag with that mark is written as one
    // character. ToAscii can throw for a value it refuses, as the test with 32 shows.
    if (tag.HasModifier(TagModifier::ASCII_CHAR)) {
        out += "A:";
        out += tag.ToAscii();
        return out;
    }
    std::visit(
        [&](const auto& value) {
            using S = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<S, std::monostate>) {
                // null tags returned above
            } else if constexpr (std::is_same_v<S, std::string>) {
                out += tag.HasModifier(TagModifier::HEX_STRING) ? "H:" : "Z:";
                out += value;
            } else if constexpr (std::is_floating_point_v<S>) {
                out += "f:";
                AppendFloat(out, value);
            } else if constexpr (std::is_integral_v<S>) {
                out += "i:";
                AppendNumber(out, value);
            } else {
                using Element = typename S::value_type;
                out += "B:";
                out += internal::kArraySubtype<Element>;
                for (const Element element : value) {
                    out += ',';
                    AppendNumber(out, element);
                }
            }
        },
        tag.Data());
    return out;
}

std::string SamAuxCodec::Encode(const TagMap& tags)
{
    std::string out;
    // Fields follow the map's own order, which the test shows to be by name.
    for (const auto& [name, tag] : tags) {
        // A null tag still gets its tab when text precedes it.
        if (!out.empty()) out += '\t';
        // A null first tag leaves out empty, so the field after it gets no leading tab.
        out += EncodeTag(name, tag);
    }
    return out;
}

TagMap SamAuxCodec::Decode(const std::string& text)
{
    TagMap tags;
    for (const std::string& field : Split(text, '\t')) {
        // Five characters is a name, a colon, a letter and a colon with no value, as in "NM:i:",
        // so empty texts are dropped. The characters at indexes 2 and 4 are never checked to be
        // colons.
        if (field.size() <= 5) continue;
        const std::string name = field.substr(0, 2);
        const char type = field[3];
        const std::string value = field.substr(5);
        // Each case assigns through tags[name], so a repeated name keeps the last field's value.
        switch (type) {
            case 'A':
            case 'a':
                // Only the first character of the value is kept, stored as its byte.
                tags[name] = Tag{static_cast<uint8_t>(value[0])}.Modifier(TagModifier::ASCII_CHAR);
                break;
            case 'c':
            case 'C':
            case 's':
            case 'S':
            case 'i':
            case 'I':
                AssignInteger(tags[name], value);
                break;
            case 'f':
                // Throws bad_lexical_cast on text that is not wholly a float, such as "x".
                tags[name] = boost::lexical_cast<float>(value);
                break;
            case 'Z':
                tags[name] = value;
                break;
            case 'H':
                tags[name] = Tag{value, TagModifier::HEX_STRING};
                break;
            case 'B':
                AssignArray(tags[name], value);
                break;
            default:
                throw SamTagError("unsupported tag-type encountered: " + std::string(1, type));
        }
    }
    return tags;
}

}  // namespace BAM
}  // namespace Nuvora
