#pragma once

#include <cstdint>

namespace Nuvora {
namespace Data {

/// The reference strand a read is aligned to.
enum class Strand : uint8_t { FORWARD = 0, REVERSE = 1, UNMAPPED = 2 };

}  // namespace Data
}  // namespace Nuvora
