#pragma once

#include <cstdint>

namespace Nuvora {
namespace BAM {

/// Which pulses a record's per-pulse getters return: only those that were
/// called as bases, or every pulse.
enum class PulseBehavior : int32_t { BASECALLS_ONLY = 0, ALL = 1 };

}  // namespace BAM
}  // namespace Nuvora
