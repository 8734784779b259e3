/*
 * Implements the exponent-and-mantissa frame codec. The constructor checks the bit counts and
 * derives base and the largest code from them. Encode and Decode then read only those fields.
 * Encode saturates at the largest code, while Decode rejects codes above it and caps its results
 * at 65535.
 */
#include "data/V2FrameEncoder.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace Nuvora {
namespace Data {
namespace {

constexpr int kCodeBits = 8;

int32_t CheckedBits(int exponentBits, int mantissaBits)
{
    // Together the two counts must fit in one 8-bit code: 3 and 5 pass, while 5 and 4 throw.
    if (exponentBits < 0 || mantissaBits < 0 || exponentBits + mantissaBits > kCodeBits) {
        throw std::invalid_argument(
            "[kuprel] invalid frame encoding ERROR: exponent bits " + std::to_string(exponentBits) +
            " and mantissa bits " + std::to_string(mantissaBits) +
            " must not be negative and must add up to at most " + std::to_string(kCodeBits));
    }
    // Returning exponentBits lets the check run inside the member initialiser list, before any
    // field is derived from bad counts.
    return exponentBits;
}

}  // namespace

V2FrameEncoder::V2FrameEncoder(int exponentBits, int mantissaBits)
    : exponentBits_{CheckedBits(exponentBits, mantissaBits)},
      mantissaBits_{mantissaBits},
      base_{1 << mantissaBits},
      maxCode_{static_cast<uint8_t>((1u << (exponentBits + mantissaBits)) - 1)}
{
}

std::vector<uint8_t> V2FrameEncoder::Encode(const Frames& frames) const
{
    std::vector<uint8_t> codes;
    codes.reserve(frames.size());
    for (const uint16_t frame : frames) {
        // The exponent is floor(log2(frame / base + 1)), taken exactly.
        const uint32_t exponent = std::bit_width(uint32_t{frame} / base_ + 1u) - 1;
        // Worked example with base 32 and frame 1000: 1000 / 32 + 1 = 32, so the exponent is 5.
        // The mantissa is (1000 - 32 * 31) >> 5 = 8 >> 5 = 0, which gives code 160. That code
        // decodes to 992, so the shift rounds down.
        const uint32_t mantissa = (frame - base_ * ((1u << exponent) - 1)) >> exponent;
        const uint32_t code = (exponent << mantissaBits_) | mantissa;
        // Large frames give exponents past the code space, and the resulting code is cut to
        // maxCode_. With 3 and 5, frame 9000 has exponent 8 and so gives 255.
        codes.push_back(static_cast<uint8_t>(std::min<uint32_t>(code, maxCode_)));
    }
    return codes;
}

Frames V2FrameEncoder::Decode(const std::vector<uint8_t>& codes) const
{
    constexpr uint64_t kMaxFrame = 65535;
    Frames frames;
    frames.reserve(codes.size());
    for (const uint8_t code : codes) {
        if (code > maxCode_) {
            throw std::runtime_error(
                "[kuprel] invalid frame encoding ERROR: " + std::to_string(code) +
                " is out of range [0," + std::to_string(maxCode_) + "]");
        }
        const uint32_t exponent = code >> mantissaBits_;
        // base_ - 1 masks the low mantissaBits bits. With 0 mantissa bits the mask is 0, so the
        // whole code is the exponent.
        const uint64_t mantissa = code & (base_ - 1);
        // From exponent 16 on, base * (2^e - 1) alone is at least 65535.
        uint64_t frame = kMaxFrame;
        if (exponent < 16) {
            frame = mantissa * (uint64_t{1} << exponent) + base_ * ((uint64_t{1} << exponent) - 1);
        }
        // 64-bit arithmetic holds the uncapped value before the cap to 65535. For example, with 4
        // and 4 bits, code 255 gives 15 * 32768 + 16 * 32767.
        frames.push_back(static_cast<uint16_t>(std::min(frame, kMaxFrame)));
    }
    return frames;
}

std::string V2FrameEncoder::Name() const
{
    return "CodecV2/" + std::to_string(exponentBits_) + "/" + std::to_string(mantissaBits_);
}

}  // namespace Data
}  // namespace Nuvora
