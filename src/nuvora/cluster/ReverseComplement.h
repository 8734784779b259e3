#pragma once

#include <string>

namespace Nuvora {
namespace Selvo {

/// Replaces every byte by its IUPAC complement (0 for a byte that has none)
/// and reverses the text, in place.
void ReverseComplement(std::string& seq);

}  // namespace Selvo
}  // namespace Nuvora
