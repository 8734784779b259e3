/*
 * Wraps each codec kind in an EncoderImpl, and makes copies deep by cloning the held codec.
 */
#include "data/FrameEncoder.h"

namespace Nuvora {
namespace Data {

FrameEncoder::FrameEncoder(V1FrameEncoder codec)
    : codec_{std::make_unique<EncoderImpl<V1FrameEncoder>>(codec)}
{
}

FrameEncoder::FrameEncoder(V2FrameEncoder codec)
    : codec_{std::make_unique<EncoderImpl<V2FrameEncoder>>(codec)}
{
}

FrameEncoder::FrameEncoder(const FrameEncoder& other) : codec_{other.codec_->Clone()} {}

FrameEncoder& FrameEncoder::operator=(const FrameEncoder& other)
{
    // The self-check skips a needless clone on self-assignment.
    if (this != &other) codec_ = other.codec_->Clone();
    return *this;
}

}  // namespace Data
}  // namespace Nuvora
