#pragma once

#include <optional>
#include <string>

namespace Nuvora {
namespace Selvo {

/// Why the input cannot be coloured, as the ERROR line that says so; nothing
/// when it may go on. The copy keeps the order of the input and is indexed at
/// the end, so an input whose header declares it sorted by read name
/// ("SO:queryname") is refused before anything is written. Any other or no
/// sort order goes on: the index step still finds records out of order.
///
/// Reads only the header. The standard input ("-") is not read ahead and
/// always goes on. A file that cannot be opened as BAM throws as
/// BAM::BamFile does.
std::optional<std::string> InputSortOrderProblem(const std::string& inputBam);

}  // namespace Selvo
}  // namespace Nuvora
