#include "nuvora/cluster/LocusNames.h"

#include <algorithm>

namespace Nuvora {
namespace Selvo {

std::string GroupName(const std::string& guideName)
{
    const auto bar = guideName.find('|');
    return bar == std::string::npos ? guideName : guideName.substr(bar + 1);
}

std::string SampleName(const std::string& readFile)
{
    const auto slash = readFile.rfind('/');
    std::string name = slash == std::string::npos ? readFile : readFile.substr(slash + 1);
    // Without this, every compressed read file would be named after its
    // format ("fastq") and different samples would merge.
    for (const std::string suffix : {".gz", ".bgz"}) {
        if (name.ends_with(suffix)) {
            name.resize(name.size() - suffix.size());
            break;
        }
    }
    const auto dots = std::count(name.begin(), name.end(), '.');
    if (dots == 0) return name;
    const auto first = name.find('.');
    if (dots == 1) return name.substr(0, first);
    const auto second = name.find('.', first + 1);
    return name.substr(first + 1, second - first - 1);
}

}  // namespace Selvo
}  // namespace Nuvora
