#pragma once

#include <cstddef>
#include <vector>

#include "rellix/nvi/NviReferenceRange.h"

namespace Nuvora {
namespace BAM {

/// The ReferenceData section of an NVI index: one row range per reference,
/// as the builder writes them (references in index order, then the unmapped
/// entry).
struct NviReferenceData {
    std::vector<NviReferenceRange> entries;

    NviReferenceData() = default;
    /// Empty, with room for count entries.
    explicit NviReferenceData(size_t count) { entries.reserve(count); }
};

}  // namespace BAM
}  // namespace Nuvora
