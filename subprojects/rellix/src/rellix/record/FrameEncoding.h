#pragma once

#include <cstdint>

namespace Nuvora {
namespace BAM {

/// How a record's frame setters store 16-bit frame counts: ENCODED as 8-bit
/// codes of a frame codec (or as the read group's codec says), UNENCODED as
/// the 16-bit counts themselves.
enum class FrameEncoding : int32_t { ENCODED = 0, UNENCODED = 1 };

}  // namespace BAM
}  // namespace Nuvora
