#pragma once

#include <cstdint>

namespace Nuvora {
namespace BAM {

/// How a tag's value is to be written in BAM and SAM.
enum class TagModifier : int32_t {
    NONE = 0,
    /// The integer is one printable character: written with type letter 'A'.
    ASCII_CHAR = 1,
    /// The text is hexadecimal digits: written with type letter 'H', not 'Z'.
    HEX_STRING = 2
};

}  // namespace BAM
}  // namespace Nuvora
