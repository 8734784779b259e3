#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Nuvora {
namespace Selvo {

struct PigmorerSettings;

/// What the colouring tool keeps of one line of the read-information file.
struct PigmorerReadInfo {
    std::string guide;
    /// The cluster field as it stands in the file ("3abc" stays "3abc").
    std::string cluster;
    /// The cluster field read as a decimal number the way std::stoi reads it.
    int32_t clusterNumber = 0;
};

/// Read name (exact) to what the file says of the read.
using PigmorerReadInfoMap = std::unordered_map<std::string, PigmorerReadInfo>;

/// Loads the read-information file that "tovra cluster" writes: lines of
/// fields split at single blanks, the read name first, the guide second and
/// the cluster ninth. A line of fewer than 9 fields is skipped with a WARN
/// line. Empty lines at the end of the file are ignored.
///
/// Throws std::runtime_error for an empty file name, a file that cannot be
/// opened or read, an empty line followed by more lines (naming its line
/// number) and a read listed twice; a cluster field without digits throws
/// std::invalid_argument and one beyond 32 bits std::out_of_range ("stoi").
PigmorerReadInfoMap loadReadInfo(const PigmorerSettings& settings);

}  // namespace Selvo
}  // namespace Nuvora
