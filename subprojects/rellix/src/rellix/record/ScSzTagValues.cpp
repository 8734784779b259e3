/*
 * Defines the two lookup tables the header declares: sc codes to their character values, sz codes
 * to themselves.
 */
#include "rellix/record/ScSzTagValues.h"

namespace Nuvora {
namespace BAM {

const std::map<char, int32_t> ScTagValues{{'A', 65}, {'B', 66}, {'H', 72}, {'F', 70}, {'L', 76}};

const std::map<char, char> SzTagValues{{'C', 'C'}, {'M', 'M'}, {'N', 'N'}, {'S', 'S'}};

}  // namespace BAM
}  // namespace Nuvora
