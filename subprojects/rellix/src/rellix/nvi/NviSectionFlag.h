#pragma once

#include <cstdint>

namespace Nuvora {
namespace BAM {

/// Bits of an NVI file's sections field: which optional sections follow the
/// always-present BasicData. Other bits carry no meaning and are kept as read.
enum class NviSectionFlag : uint16_t {
    MAPPED = 1,
    REFERENCE = 2,
    BARCODE = 4,
};

constexpr NviSectionFlag operator|(NviSectionFlag lhs, NviSectionFlag rhs)
{
    return static_cast<NviSectionFlag>(static_cast<uint16_t>(lhs) | static_cast<uint16_t>(rhs));
}

}  // namespace BAM
}  // namespace Nuvora
