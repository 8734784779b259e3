#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Frames.h"

namespace Nuvora {
namespace Data {

/// The lossy 8-bit frame codec "CodecV1".
///
/// Code k decodes to (64 + k % 64) * 2^(k / 64) - 64: frames 0 to 63 in steps
/// of 1, then 64 to 190 in steps of 2, 192 to 444 in steps of 4 and 448 to
/// 952 in steps of 8. Encoding picks the nearest code (the higher one at a
/// tie); frames above 952 give 255. Both directions are table lookups and
/// never fail.
class V1FrameEncoder {
public:
    static constexpr uint16_t MAX_FRAME = 952;

    std::vector<uint8_t> Encode(const Frames& frames) const;
    Frames Decode(const std::vector<uint8_t>& codes) const;
    std::string Name() const { return "CodecV1"; }
};

}  // namespace Data
}  // namespace Nuvora
