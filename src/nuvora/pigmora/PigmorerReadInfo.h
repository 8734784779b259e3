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
    /// The cluster field as it stands in the file.
    std::string cluster;
    /// The cluster field as a number.
    int32_t clusterNumber = 0;

    friend bool operator==(const PigmorerReadInfo&, const PigmorerReadInfo&) = default;
};

/// Read name (exact) to what the file says of the read.
using PigmorerReadInfoMap = std::unordered_map<std::string, PigmorerReadInfo>;

/// Loads the read-information file that "tovra cluster" writes: lines of 12
/// fields separated by single blanks, the read name first, the guide second
/// and the cluster ninth. One carriage return at the end of a line and a
/// UTF-8 byte-order mark at the start of the file are dropped, as editors add
/// them. Empty lines at the end of the file are ignored.
///
/// Throws std::runtime_error for an empty file name, a file that cannot be
/// opened or read, an empty line followed by more lines (naming its line
/// number), a read listed twice (naming the line of its second entry), and a line that is not as
/// "tovra cluster" writes it: another number of fields, an empty field, or a cluster that is not a
/// 32-bit decimal integer ("<file>, line N: ..."). A line longer than any that "tovra cluster"
/// writes (12 fields of at most 4096 bytes) is refused without being split. Messages quote at most
/// the first 200 bytes of a line or field, followed by "..." when cut.
PigmorerReadInfoMap loadReadInfo(const PigmorerSettings& settings);

}  // namespace Selvo
}  // namespace Nuvora
