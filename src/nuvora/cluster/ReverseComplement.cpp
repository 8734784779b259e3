/*
 * Forwards to the data library's IUPAC reverse complement, changing the string in place.
 */
#include "nuvora/cluster/ReverseComplement.h"

#include "data/Complement.h"

namespace Nuvora {
namespace Selvo {

void ReverseComplement(std::string& seq)
{
    Data::ReverseComplementIupac(seq);
}

}  // namespace Selvo
}  // namespace Nuvora
