#include "nuvora/cluster/UpperCaseBases.h"

namespace Nuvora {
namespace Selvo {

void UpperCaseBases(std::string& bases)
{
    // Plain ASCII on purpose: bases are bytes, and the locale plays no part.
    for (char& base : bases) {
        if (base >= 'a' && base <= 'z') base = static_cast<char>(base - 'a' + 'A');
    }
}

}  // namespace Selvo
}  // namespace Nuvora
