#pragma once

#include <cstdint>
#include <string>

#include "data/FrameEncoder.h"

namespace Nuvora {
namespace BAM {

/// How a read group stores its frame features (IPD, pulse width) in records:
/// as 16-bit frame counts, or as 8-bit codes of the V1 or V2 codec.
enum class FrameCodec : int32_t { RAW = 0, V1, V2 };

/// The codec's text in an @RG description: "Frames", "CodecV1", or for V2 the
/// name of the given encoder. Other values throw std::runtime_error.
std::string FrameCodecName(FrameCodec codec, const Data::FrameEncoder& encoder);

/// RAW for "Frames", V1 for "CodecV1", V2 for any name beginning with
/// "CodecV2"; any other name throws std::runtime_error.
FrameCodec FrameCodecFromName(const std::string& name);

/// The encoder a codec name stands for: the V2 codec for
/// "CodecV2/<exponent bits>/<mantissa bits>" (later "/" fields ignored), the
/// V1 codec for every name not beginning with "CodecV2".
///
/// The name comes from a file's header: a V2 name without two leading numbers
/// throws std::invalid_argument, a number beyond the int range
/// std::out_of_range, bit counts the codec cannot take std::invalid_argument.
Data::FrameEncoder MakeFrameEncoder(const std::string& name);

}  // namespace BAM
}  // namespace Nuvora
