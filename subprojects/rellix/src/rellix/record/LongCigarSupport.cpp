/*
 * Decides from htslib's version text whether the linked library handles CIGARs of more than 65535
 * operations itself, and stores the answer in a global during static initialization.
 */
#include "rellix/record/LongCigarSupport.h"

#include <htslib/hts.h>

#include <stdexcept>
#include <vector>

#include "rellix/files/StringUtilities.h"

namespace Nuvora {
namespace BAM {
namespace internal {

bool HasLongCigarSupport(const std::string& version)
{
    const auto invalid = [&version] {
        return std::runtime_error{"[rellix] config ERROR: invalid htslib version format: '" +
                                  version + "'"};
    };
    // Everything after the first '-' is dropped, so "1.9-12-gabc" leaves "1.9".
    const std::vector<std::string> pieces = Split(version, '-');
    if (pieces.empty()) throw invalid();
    const std::vector<std::string> numbers = Split(pieces.front(), '.');
    if (numbers.size() < 2) throw invalid();
    const int major = std::stoi(numbers[0]);
    const int minor = std::stoi(numbers[1]);
    // 1.9 gives major 1 and minor 9, so true; 1.6 is false, any 0.x is false and 2.0 is true.
    return major > 0 && !(major == 1 && minor <= 6);
}

}  // namespace internal

bool HtslibHasLongCigarSupport()
{
    return internal::HasLongCigarSupport(hts_version());
}

bool longCigarSupported = HtslibHasLongCigarSupport();

}  // namespace BAM
}  // namespace Nuvora
