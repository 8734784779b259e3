#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace Nuvora {
namespace Selvo {

/// The chimera verdict on one sequence.
struct ChimeraLabel {
    /// Not chimeric, no parents ("N/A"), crossover -1, score -1 (not scored).
    explicit ChimeraLabel(std::string id);
    /// The same with the id "Dummy".
    ChimeraLabel();
    /// A scored pair of parents; chimeric stays false.
    ChimeraLabel(std::string id, std::string leftParent, std::string rightParent, int32_t crossover,
                 double score);

    std::string id;
    bool chimeric = false;
    /// Id of the parent that the left part follows; "N/A" when none.
    std::string leftParent;
    std::string rightParent;
    /// Number of query bases up to and including the last column on the
    /// left side; -1 when none.
    int32_t crossover;
    /// Best cross-over score; -1.0 when the sequence was not scored.
    double score;
};

/// "id,True|False,score|NaN,left,right,crossover", without a line end; the
/// score is "NaN" when negative.
std::ostream& operator<<(std::ostream& os, const ChimeraLabel& label);

}  // namespace Selvo
}  // namespace Nuvora
