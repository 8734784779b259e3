#pragma once

#include <boost/variant/get.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "rellix/record/TagKind.h"
#include "rellix/record/TagModifier.h"

namespace Nuvora {
namespace BAM {

/// The value of one optional field of a BAM or SAM record: nothing (a null
/// tag), one integer of six widths, a float, a text, or an array of integers
/// or floats, plus a TagModifier saying how the codecs write it.
///
/// The modifier is independent of the kind: only the two constructors that
/// take one check it; assigning a value and Modifier(m) never change or check
/// it, so a tag that held a hex text and is assigned 7 is an INT32 that still
/// carries HEX_STRING.
class Tag {
public:
    /// The alternatives in TagKind order; std::monostate is the null value.
    using Value = std::variant<std::monostate, int8_t, uint8_t, int16_t, uint16_t, int32_t,
                               uint32_t, float, std::string, std::vector<int8_t>,
                               std::vector<uint8_t>, std::vector<int16_t>, std::vector<uint16_t>,
                               std::vector<int32_t>, std::vector<uint32_t>, std::vector<float>>;

    Tag() = default;
    Tag(int8_t value) : value_{value} {}
    Tag(uint8_t value) : value_{value} {}
    Tag(int16_t value) : value_{value} {}
    Tag(uint16_t value) : value_{value} {}
    Tag(int32_t value) : value_{value} {}
    Tag(uint32_t value) : value_{value} {}
    Tag(float value) : value_{value} {}
    Tag(std::string value) : value_{std::move(value)} {}
    Tag(std::vector<int8_t> value) : value_{std::move(value)} {}
    Tag(std::vector<uint8_t> value) : value_{std::move(value)} {}
    Tag(std::vector<int16_t> value) : value_{std::move(value)} {}
    Tag(std::vector<uint16_t> value) : value_{std::move(value)} {}
    Tag(std::vector<int32_t> value) : value_{std::move(value)} {}
    Tag(std::vector<uint32_t> value) : value_{std::move(value)} {}
    Tag(std::vector<float> value) : value_{std::move(value)} {}

    /// An INT8 with NONE or ASCII_CHAR; HEX_STRING throws std::runtime_error.
    Tag(int8_t value, TagModifier modifier);
    /// A STRING with NONE or HEX_STRING; ASCII_CHAR throws std::runtime_error.
    Tag(std::string value, TagModifier modifier);

    // Assigning a value changes kind and value and keeps the modifier.
    Tag& operator=(std::monostate) { return Assign(std::monostate{}); }
    Tag& operator=(int8_t value) { return Assign(value); }
    Tag& operator=(uint8_t value) { return Assign(value); }
    Tag& operator=(int16_t value) { return Assign(value); }
    Tag& operator=(uint16_t value) { return Assign(value); }
    Tag& operator=(int32_t value) { return Assign(value); }
    Tag& operator=(uint32_t value) { return Assign(value); }
    Tag& operator=(float value) { return Assign(value); }
    Tag& operator=(std::string value) { return Assign(std::move(value)); }
    Tag& operator=(std::vector<int8_t> value) { return Assign(std::move(value)); }
    Tag& operator=(std::vector<uint8_t> value) { return Assign(std::move(value)); }
    Tag& operator=(std::vector<int16_t> value) { return Assign(std::move(value)); }
    Tag& operator=(std::vector<uint16_t> value) { return Assign(std::move(value)); }
    Tag& operator=(std::vector<int32_t> value) { return Assign(std::move(value)); }
    Tag& operator=(std::vector<uint32_t> value) { return Assign(std::move(value)); }
    Tag& operator=(std::vector<float> value) { return Assign(std::move(value)); }

    /// Same kind, equal value (floats by IEEE equality) and same modifier.
    bool operator==(const Tag& other) const = default;

    TagModifier Modifier() const { return modifier_; }
    /// Sets the modifier without any check.
    Tag& Modifier(TagModifier modifier)
    {
        modifier_ = modifier;
        return *this;
    }
    bool HasModifier(TagModifier modifier) const { return modifier_ == modifier; }

    TagKind Kind() const { return static_cast<TagKind>(value_.index()); }
    const Value& Data() const { return value_; }

    // Kind predicates; only IsHexString looks at the modifier.
    bool IsNull() const { return Kind() == TagKind::NONE; }
    bool IsInt8() const { return Kind() == TagKind::INT8; }
    bool IsUInt8() const { return Kind() == TagKind::UINT8; }
    bool IsInt16() const { return Kind() == TagKind::INT16; }
    bool IsUInt16() const { return Kind() == TagKind::UINT16; }
    bool IsInt32() const { return Kind() == TagKind::INT32; }
    bool IsUInt32() const { return Kind() == TagKind::UINT32; }
    bool IsSignedInt() const { return IsInt8() || IsInt16() || IsInt32(); }
    bool IsUnsignedInt() const { return IsUInt8() || IsUInt16() || IsUInt32(); }
    bool IsIntegral() const { return IsSignedInt() || IsUnsignedInt(); }
    bool IsFloat() const { return Kind() == TagKind::FLOAT; }
    bool IsNumeric() const { return IsIntegral() || IsFloat(); }
    bool IsString() const { return Kind() == TagKind::STRING; }
    bool IsHexString() const { return IsString() && modifier_ == TagModifier::HEX_STRING; }
    bool IsInt8Array() const { return Kind() == TagKind::INT8_ARRAY; }
    bool IsUInt8Array() const { return Kind() == TagKind::UINT8_ARRAY; }
    bool IsInt16Array() const { return Kind() == TagKind::INT16_ARRAY; }
    bool IsUInt16Array() const { return Kind() == TagKind::UINT16_ARRAY; }
    bool IsInt32Array() const { return Kind() == TagKind::INT32_ARRAY; }
    bool IsUInt32Array() const { return Kind() == TagKind::UINT32_ARRAY; }
    bool IsFloatArray() const { return Kind() == TagKind::FLOAT_ARRAY; }
    bool IsSignedArray() const { return IsInt8Array() || IsInt16Array() || IsInt32Array(); }
    bool IsUnsignedArray() const { return IsUInt8Array() || IsUInt16Array() || IsUInt32Array(); }
    bool IsIntegralArray() const { return IsSignedArray() || IsUnsignedArray(); }
    bool IsArray() const { return IsIntegralArray() || IsFloatArray(); }

    // Exact-kind getters: boost::bad_get for any other kind, null included,
    // the error callers of the record accessors catch. Floats are never read
    // from integers or the reverse.
    float ToFloat() const { return Exact<float>(); }
    std::string ToString() const { return Exact<std::string>(); }
    std::vector<int8_t> ToInt8Array() const { return Exact<std::vector<int8_t>>(); }
    std::vector<uint8_t> ToUInt8Array() const { return Exact<std::vector<uint8_t>>(); }
    std::vector<int16_t> ToInt16Array() const { return Exact<std::vector<int16_t>>(); }
    std::vector<uint16_t> ToUInt16Array() const { return Exact<std::vector<uint16_t>>(); }
    std::vector<int32_t> ToInt32Array() const { return Exact<std::vector<int32_t>>(); }
    std::vector<uint32_t> ToUInt32Array() const { return Exact<std::vector<uint32_t>>(); }
    std::vector<float> ToFloatArray() const { return Exact<std::vector<float>>(); }

    // Integer reads of any integer kind, range-checked: a value the target
    // cannot hold throws boost::numeric::negative_overflow or
    // positive_overflow; a non-integer kind (null and FLOAT too) throws
    // std::runtime_error "[rellix] tag ERROR: cannot convert type ...".
    int8_t ToInt8() const;
    uint8_t ToUInt8() const;
    int16_t ToInt16() const;
    uint16_t ToUInt16() const;
    int32_t ToInt32() const;
    uint32_t ToUInt32() const;
    /// Any integer kind whose value lies from 33 to 127, as a character.
    char ToAscii() const;

    /// "none", "int8_t", ..., "vector<float>".
    std::string TypeName() const;

private:
    template <typename T>
    const T& Exact() const
    {
        if (const T* value = std::get_if<T>(&value_)) return *value;
        throw boost::bad_get{};
    }

    template <typename T>
    Tag& Assign(T&& value)
    {
        value_ = std::forward<T>(value);
        return *this;
    }

    Value value_;
    TagModifier modifier_ = TagModifier::NONE;
};

/// Writes the value alone in the stream's current format: integers (8-bit
/// ones too) as decimal numbers, texts as they are, arrays as their elements
/// joined by ","; a null tag writes nothing. Neither kind nor modifier shows.
std::ostream& operator<<(std::ostream& os, const Tag& tag);

}  // namespace BAM
}  // namespace Nuvora
