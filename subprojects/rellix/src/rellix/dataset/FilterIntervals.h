#pragma once

#include <vector>

#include "data/GenomicInterval.h"
#include "rellix/dataset/Filters.h"
#include "rellix/header/BamHeader.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// The reference regions that dataset filters select, over the sequences
/// that the headers of the dataset's BAM files define.
///
/// Each filter names one sequence ("rname" "=") and may bound it by "tstart"
/// ("<", "<=") and "tend" (">", ">="); the properties of one filter all hold
/// (intersection), any filter may select (union, touching intervals joined).
/// The result is sorted by sequence name in byte order, then by position. No
/// filter at all selects every whole sequence; a filter that leaves nothing
/// open adds no interval.
///
/// Bounds are worked out in 64 bits and clamped to the 32-bit range, so
/// "tstart <= 2147483647" and "tend >= -2147483648" are well defined.
///
/// Throws std::runtime_error "[rellix] dataset ERROR: ..." for a sequence
/// defined with two lengths, an unknown sequence, property name or operator,
/// and a filter without "rname"; boost::bad_lexical_cast for a length or
/// bound that is not a 32-bit decimal number; std::bad_cast for a child of
/// another class.
std::vector<Data::GenomicInterval> FilterIntervals(const std::vector<BamHeader>& headers,
                                                   const Filters& filters);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
