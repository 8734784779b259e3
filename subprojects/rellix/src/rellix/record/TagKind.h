#pragma once

#include <cstdint>

namespace Nuvora {
namespace BAM {

/// The kind of value a Tag holds; the number is the index of the alternative
/// in Tag's value, and the number the format errors quote.
enum class TagKind : int32_t {
    NONE = 0,
    INT8,
    UINT8,
    INT16,
    UINT16,
    INT32,
    UINT32,
    FLOAT,
    STRING,
    INT8_ARRAY,
    UINT8_ARRAY,
    INT16_ARRAY,
    UINT16_ARRAY,
    INT32_ARRAY,
    UINT32_ARRAY,
    FLOAT_ARRAY
};

}  // namespace BAM
}  // namespace Nuvora
