#pragma once

#include <cstdint>
#include <map>

namespace Nuvora {
namespace BAM {

/// The codes the "sc" tag's one-character values stand for: 'A', 'B', 'F',
/// 'H' and 'L', each to its own character value.
extern const std::map<char, int32_t> ScTagValues;

/// The one-character values of the "sz" tag: 'C', 'M', 'N' and 'S', each to
/// itself.
extern const std::map<char, char> SzTagValues;

}  // namespace BAM
}  // namespace Nuvora
