#pragma once

#include <string>

namespace Nuvora {
namespace Selvo {

/// Turns lower-case letters into upper case, in place. Reads and guides pass
/// through it where they enter the tool, so that soft-masked (lower-case)
/// stretches count as the same bases everywhere: in homopolymer compression,
/// in the consensus, in the chimera check and in the duplicate filters.
void UpperCaseBases(std::string& bases);

}  // namespace Selvo
}  // namespace Nuvora
