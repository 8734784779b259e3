#pragma once

#include <cstddef>

namespace Nuvora {
namespace Selvo {

/// The longest field of the read information table, in bytes: "tovra
/// cluster" writes none longer and "tovra pigmora" refuses a line that could
/// only hold a longer one.
///
/// The bound is that of a path (4096 bytes, the most the system opens): the
/// read file field is a path, and cluster refuses guide and read names
/// longer than it before they reach the table. The entries of the lists
/// cluster reads (read and guide files, off-target group names) are paths
/// and names, so no valid list line is longer either.
constexpr size_t kReadInfoFieldLimit = 4096;

}  // namespace Selvo
}  // namespace Nuvora
