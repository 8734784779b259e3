#include "nuvora/pigmora/InputSortOrder.h"

#include "rellix/bamio/BamFile.h"

namespace Nuvora {
namespace Selvo {

std::optional<std::string> InputSortOrderProblem(const std::string& inputBam)
{
    if (inputBam == "-") return std::nullopt;
    if (BAM::BamFile{inputBam}.Header().SortOrder() != "queryname") return std::nullopt;
    return inputBam + ": the input must be sorted by coordinate: its header says SO:queryname";
}

}  // namespace Selvo
}  // namespace Nuvora
