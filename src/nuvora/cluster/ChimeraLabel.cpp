/*
 * Builds chimera verdicts, where an unscored label gets parents "N/A", crossover -1 and score -1,
 * and prints a verdict as one comma-separated record with no line end.
 */
#include "nuvora/cluster/ChimeraLabel.h"

#include <utility>

namespace Nuvora {
namespace Selvo {

ChimeraLabel::ChimeraLabel(std::string id) : ChimeraLabel{std::move(id), "N/A", "N/A", -1, -1.0} {}

ChimeraLabel::ChimeraLabel() : ChimeraLabel{"Dummy"} {}

ChimeraLabel::ChimeraLabel(std::string id, std::string leftParent, std::string rightParent,
                           const int32_t crossover, const double score)
    : id{std::move(id)},
      leftParent{std::move(leftParent)},
      rightParent{std::move(rightParent)},
      crossover{crossover},
      score{score}
{
}

std::ostream& operator<<(std::ostream& os, const ChimeraLabel& label)
{
    os << label.id << ',' << (label.chimeric ? "True" : "False") << ',';
    // Any negative score, such as the -1.0 of an unscored label, prints as "NaN". A score of zero
    // still prints as a number.
    if (label.score >= 0) {
        os << label.score << ',';
    } else {
        os << "NaN,";
    }
    return os << label.leftParent << ',' << label.rightParent << ',' << label.crossover;
}

}  // namespace Selvo
}  // namespace Nuvora
