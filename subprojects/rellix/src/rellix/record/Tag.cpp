/*
 * Implements Tag's checked constructors, its integer and ASCII reads, its type name and its stream
 * output. The reads and the writer visit the held variant alternative with a generic lambda and
 * pick a branch at compile time by the alternative's type. Two tables indexed by Kind(), the
 * variant index, supply the short names TypeName returns and the long type names quoted in
 * conversion errors, so both must keep TagKind order.
 */
#include "rellix/record/Tag.h"

#include <array>
#include <boost/numeric/conversion/cast.hpp>
#include <ostream>
#include <stdexcept>
#include <type_traits>

namespace Nuvora {
namespace BAM {
namespace {

// The short names of TypeName, by kind.
constexpr std::array<const char*, 16> kTypeNames{"none",
                                                 "int8_t",
                                                 "uint8_t",
                                                 "int16_t",
                                                 "uint16_t",
                                                 "int32_t",
                                                 "uint32_t",
                                                 "float",
                                                 "string",
                                                 "vector<int8_t>",
                                                 "vector<uint8_t>",
                                                 "vector<int16_t>",
                                                 "vector<uint16_t>",
                                                 "vector<int32_t>",
                                                 "vector<uint32_t>",
                                                 "vector<float>"};

// The full value-type names the conversion errors quote, by kind; the integer
// kinds never fail a kind check and so have none.
constexpr std::array<const char*, 16> kSourceNames{
    "boost::blank",
    "",
    "",
    "",
    "",
    "",
    "",
    "float",
    "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
    "std::vector<signed char, std::allocator<signed char> >",
    "std::vector<unsigned char, std::allocator<unsigned char> >",
    "std::vector<short, std::allocator<short> >",
    "std::vector<unsigned short, std::allocator<unsigned short> >",
    "std::vector<int, std::allocator<int> >",
    "std::vector<unsigned int, std::allocator<unsigned int> >",
    "std::vector<float, std::allocator<float> >"};

// The empty entries for integer kinds are never read, because integer kinds take the conversion
// branch and never reach the error that calls this.
const char* SourceName(const Tag& tag)
{
    return kSourceNames[static_cast<size_t>(tag.Kind())];
}

// True for the six integer alternatives; std::monostate, float, strings and vectors are not
// integral, so null and FLOAT tags fall to the error branch.
template <typename S>
constexpr bool kIsInteger = std::is_integral_v<S>;

// Reads any integer kind as T through boost::numeric_cast, which throws negative_overflow or
// positive_overflow when the value is outside T's range, e.g. uint32_t 2147483648 to int32_t gives
// positive_overflow; targetName appears only in the message for non-integer kinds.
template <typename T>
T ConvertInteger(const Tag& tag, const char* targetName)
{
    return std::visit(
        [&](const auto& value) -> T {
            using S = std::decay_t<decltype(value)>;
            if constexpr (kIsInteger<S>) {
                return boost::numeric_cast<T>(value);
            } else {
                throw std::runtime_error{std::string{"[rellix] tag ERROR: cannot convert type "} +
                                         SourceName(tag) + " to " + targetName};
            }
        },
        tag.Data());
}

// Widening to int64_t holds every integer alternative exactly, so int8_t -5 writes "-5" and
// uint8_t 65 writes "65" rather than a letter; floats use the stream's current formatting.
template <typename T>
void WriteScalar(std::ostream& os, const T& value)
{
    // 8-bit integers are numbers here, not characters.
    if constexpr (std::is_integral_v<T>)
        os << static_cast<int64_t>(value);
    else
        os << value;
}

}  // namespace

// The value is stored before the check, but the throw leaves no Tag behind; NONE and ASCII_CHAR
// pass.
Tag::Tag(int8_t value, TagModifier modifier) : value_{value}, modifier_{modifier}
{
    if (modifier == TagModifier::HEX_STRING)
        throw std::runtime_error{
            "[rellix] tag ERROR: HEX_STRING is not a valid tag modifier for int8_t data. It is "
            "intended for string-type data only."};
}

// Mirrors the int8_t constructor: NONE and HEX_STRING pass, ASCII_CHAR throws.
Tag::Tag(std::string value, TagModifier modifier) : value_{std::move(value)}, modifier_{modifier}
{
    if (modifier == TagModifier::ASCII_CHAR)
        throw std::runtime_error{
            "[rellix] tag ERROR: ASCII_CHAR is not a valid tag modifier for string-type data. To "
            "construct an ASCII char tag, use a single-quoted value (e.g. 'X' instead of \"X\")"};
}

int8_t Tag::ToInt8() const
{
    // The second argument is the target's C type name as errors quote it, e.g. "signed char" for
    // int8_t.
    return ConvertInteger<int8_t>(*this, "signed char");
}
uint8_t Tag::ToUInt8() const
{
    return ConvertInteger<uint8_t>(*this, "unsigned char");
}
int16_t Tag::ToInt16() const
{
    return ConvertInteger<int16_t>(*this, "short");
}
uint16_t Tag::ToUInt16() const
{
    return ConvertInteger<uint16_t>(*this, "unsigned short");
}
int32_t Tag::ToInt32() const
{
    return ConvertInteger<int32_t>(*this, "int");
}
uint32_t Tag::ToUInt32() const
{
    return ConvertInteger<uint32_t>(*this, "unsigned int");
}

char Tag::ToAscii() const
{
    return std::visit(
        [this](const auto& value) -> char {
            using S = std::decay_t<decltype(value)>;
            if constexpr (kIsInteger<S>) {
                // Widening first lets one comparison serve every alternative: int32_t -191 stays
                // negative and large uint32_t values keep their size, so both fail the range test.
                const auto number = static_cast<int64_t>(value);
                // Accepts 33 to 127 inclusive, so 32 (the space) and 128 both throw.
                if (number < 33 || number > 127)
                    throw std::runtime_error{
                        "[rellix] tag ERROR: char is outside valid ASCII range"};
                return static_cast<char>(number);
            } else {
                throw std::runtime_error{std::string{"[rellix] tag ERROR: cannot convert "} +
                                         SourceName(*this) + " to ASCII"};
            }
        },
        value_);
}

std::string Tag::TypeName() const
{
    return kTypeNames[static_cast<size_t>(Kind())];
}

std::ostream& operator<<(std::ostream& os, const Tag& tag)
{
    std::visit(
        [&os](const auto& value) {
            using S = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<S, std::monostate>) {
                // a null tag writes nothing
            } else if constexpr (std::is_same_v<S, std::string>) {
                // Texts are written raw and unquoted, whether or not the modifier is HEX_STRING.
                os << value;
            } else if constexpr (std::is_arithmetic_v<S>) {
                WriteScalar(os, value);
            } else {
                // Every remaining alternative is a vector: elements are joined by ',' with none
                // before the first, so {1,2,3} writes 1,2,3 and an empty array writes nothing.
                bool first = true;
                for (const auto& element : value) {
                    if (!first) os << ',';
                    first = false;
                    WriteScalar(os, element);
                }
            }
        },
        tag.Data());
    return os;
}

}  // namespace BAM
}  // namespace Nuvora
