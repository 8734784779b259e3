#include "rellix/dataset/BamFileChemistries.h"

#include <stdexcept>

namespace Nuvora {
namespace BAM {
namespace internal {

std::set<std::string> BamFileChemistries(const std::vector<BamFile>& files)
{
    std::set<std::string> chemistries;
    for (const BamFile& file : files) {
        // Other BAM files carry no kit descriptions to name a chemistry by.
        if (!file.IsNuvoraBam()) {
            throw std::runtime_error{
                "[rellix] dataset ERROR: only Nuvora BAMs are supported for fetching chemistry "
                "info"};
        }
        for (const ReadGroupRecord& readGroup : file.Header().ReadGroups())
            chemistries.insert(readGroup.SequencingChemistry());
    }
    return chemistries;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
