#include "rellix/fastx/StaleIndexError.h"

#include <stdexcept>

#include "utility/StringUtils.h"

namespace Nuvora {
namespace BAM {
namespace {

/// "[rellix] <kind> index ERROR: <index>: <what> does not match <file>; the
/// index is stale: rebuild it (<tools>)", then the detail on its own line.
[[noreturn]] void ThrowStale(const std::string& kind, const std::string& indexFilename,
                             const std::string& what, const std::string& dataFilename,
                             const std::string& tools, const std::string& detail)
{
    std::string message = "[rellix] " + kind + " index ERROR: " + Utility::Excerpt(indexFilename) +
                          ": " + what + " does not match " + Utility::Excerpt(dataFilename) +
                          "; the index is stale: rebuild it (" + tools + ")";
    if (!detail.empty()) message += "\n  " + detail;
    throw std::runtime_error{message};
}

}  // namespace

void ThrowStaleIndex(const std::string& name, const std::string& faiFilename,
                     const std::string& dataFilename, const std::string& detail)
{
    ThrowStale("FAI", faiFilename, "record " + Utility::Excerpt(name), dataFilename,
               "samtools faidx / samtools fqidx", detail);
}

void ThrowStaleGziIndex(const std::string& gziFilename, const std::string& dataFilename,
                        const std::string& detail)
{
    ThrowStale("GZI", gziFilename, "its list of blocks", dataFilename, "bgzip -r", detail);
}

}  // namespace BAM
}  // namespace Nuvora
