#pragma once

#include <cstdint>

namespace Nuvora {
namespace Data {

/// A 0-based position on a read or a reference; -1 stands for "none".
using Position = int32_t;

}  // namespace Data
}  // namespace Nuvora
