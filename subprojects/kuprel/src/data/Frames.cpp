/*
 * Implements Frames' setter that replaces the whole vector, the V1 encode and decode shortcuts,
 * and comma-separated printing. Each shortcut builds a fresh V1FrameEncoder per call.
 */
#include "data/Frames.h"

#include "data/V1FrameEncoder.h"

namespace Nuvora {
namespace Data {

Frames::Frames(std::vector<uint16_t>&& values) : std::vector<uint16_t>(std::move(values)) {}

Frames& Frames::Data(std::vector<uint16_t>&& values)
{
    // Replaces the whole contents by moving the vector in, which leaves values moved-from.
    std::vector<uint16_t>::operator=(std::move(values));
    return *this;
}

Frames Frames::Decode(const std::vector<uint8_t>& codes)
{
    return V1FrameEncoder{}.Decode(codes);
}

std::vector<uint8_t> Frames::Encode(const Frames& frames)
{
    return V1FrameEncoder{}.Encode(frames);
}

std::vector<uint8_t> Frames::Encode() const
{
    return Encode(*this);
}

std::ostream& operator<<(std::ostream& os, const Frames& frames)
{
    os << "Frames(";
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i > 0) os << ", ";
        os << frames[i];
    }
    return os << ')';
}

}  // namespace Data
}  // namespace Nuvora
