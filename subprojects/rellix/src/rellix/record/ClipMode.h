#pragma once

#include <cstdint>

namespace Nuvora {
namespace BAM {

/// What BamRecord::Clip cuts a record to: nothing, a window of query
/// positions (polymerase-read coordinates) or a window of the reference.
enum class ClipMode : int32_t { NONE = 0, QUERY = 1, REFERENCE = 2 };

}  // namespace BAM
}  // namespace Nuvora
