#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Frames.h"

namespace Nuvora {
namespace Data {

/// The exponent-and-mantissa frame codec "CodecV2/<exponent bits>/<mantissa
/// bits>".
///
/// A code holds an exponent e (high bits) and a mantissa m (low
/// `mantissaBits` bits) and decodes to m * 2^e + base * (2^e - 1), with base
/// = 2^mantissaBits. Encoding rounds down and saturates at the largest code.
class V2FrameEncoder {
public:
    /// The bit counts usually come from a BAM header: negative counts, or
    /// counts adding up to more than 8, throw std::invalid_argument.
    V2FrameEncoder(int exponentBits, int mantissaBits);

    std::vector<uint8_t> Encode(const Frames& frames) const;

    /// A code above the largest valid code throws std::runtime_error. Values
    /// beyond 16 bits saturate at 65535.
    Frames Decode(const std::vector<uint8_t>& codes) const;

    std::string Name() const;
    int MantissaBits() const { return mantissaBits_; }

private:
    int32_t exponentBits_;
    int32_t mantissaBits_;
    int32_t base_;
    uint8_t maxCode_;
};

}  // namespace Data
}  // namespace Nuvora
