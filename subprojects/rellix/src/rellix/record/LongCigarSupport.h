#pragma once

#include <string>

namespace Nuvora {
namespace BAM {

/// True when the linked htslib (1.7 or later) reads and writes CIGARs of
/// more than 65535 operations itself; older versions leave the "CG" tag rule
/// to RawBamRecord.
bool HtslibHasLongCigarSupport();

/// HtslibHasLongCigarSupport(), stored before main. Only RawBamRecord's CIGAR
/// getter and setter read it.
extern bool longCigarSupported;

namespace internal {

/// The version rule on a version text such as "1.16" or "1.9-12-gabc": true
/// when major > 0 and not 1.0 to 1.6. A text without "major.minor" throws
/// std::runtime_error "[rellix] config ERROR: invalid htslib version format";
/// a number that does not read throws std::stoi's errors.
bool HasLongCigarSupport(const std::string& version);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
