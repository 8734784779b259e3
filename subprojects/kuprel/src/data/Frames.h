#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace Nuvora {
namespace Data {

/// Pulse-frame counts (IPD or pulse widths), one 16-bit count per base in
/// read order.
class Frames : public std::vector<uint16_t> {
public:
    using std::vector<uint16_t>::vector;
    Frames() = default;
    Frames(std::vector<uint16_t>&& values);

    const std::vector<uint16_t>& Data() const { return *this; }
    std::vector<uint16_t>& Data() { return *this; }
    Frames& Data(std::vector<uint16_t>&& values);

    /// The V1 codec ("CodecV1"): one byte per frame count and back.
    static Frames Decode(const std::vector<uint8_t>& codes);
    static std::vector<uint8_t> Encode(const Frames& frames);
    std::vector<uint8_t> Encode() const;
};

/// Writes "Frames(1, 20, 300)"; an empty list writes "Frames()".
std::ostream& operator<<(std::ostream& os, const Frames& frames);

}  // namespace Data
}  // namespace Nuvora
