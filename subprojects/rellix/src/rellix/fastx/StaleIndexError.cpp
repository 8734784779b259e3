#include "rellix/fastx/StaleIndexError.h"

#include <stdexcept>

#include "utility/StringUtils.h"

namespace Nuvora {
namespace BAM {

void ThrowStaleIndex(const std::string& name, const std::string& faiFilename,
                     const std::string& dataFilename, const std::string& detail)
{
    std::string message = "[rellix] FAI index ERROR: " + Utility::Excerpt(faiFilename) +
                          ": record " + Utility::Excerpt(name) + " does not match " +
                          Utility::Excerpt(dataFilename) +
                          "; the index is stale: rebuild it (samtools faidx / samtools fqidx)";
    if (!detail.empty()) message += "\n  " + detail;
    throw std::runtime_error{message};
}

}  // namespace BAM
}  // namespace Nuvora
