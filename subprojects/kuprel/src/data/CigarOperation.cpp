#include "data/CigarOperation.h"

#include <stdexcept>

namespace Nuvora {
namespace Data {
namespace {

bool matchCheckEnabled = true;

// Bit 2t: code t consumes query bases; bit 2t+1: it consumes reference bases.
constexpr uint32_t kConsumptionBits = 0x3C1A7;

constexpr char kTypeChars[] = "MIDNSHP=XB??????";

uint32_t ConsumptionOf(CigarOperationType type)
{
    const auto code = static_cast<int32_t>(type);
    if (code < 0) return 0;
    const uint32_t shift = (static_cast<uint32_t>(code) * 2) % 32;
    return (kConsumptionBits >> shift) & 3;
}

}  // namespace

CigarOperation::CigarOperation(CigarOperationType type, uint32_t length)
    : type_{type}, length_{length}
{
    if (matchCheckEnabled && type_ == CigarOperationType::ALIGNMENT_MATCH) {
        throw std::runtime_error(
            "[kuprel] CIGAR operation ERROR: 'M' is not allowed in Nuvora BAM files. Use 'X/=' "
            "instead.");
    }
}

CigarOperation::CigarOperation(char c, uint32_t length) : CigarOperation(CharToType(c), length) {}

CigarOperation& CigarOperation::Type(CigarOperationType type)
{
    type_ = type;
    return *this;
}

CigarOperation& CigarOperation::Length(uint32_t length)
{
    length_ = length;
    return *this;
}

char CigarOperation::Char() const
{
    return TypeToChar(type_);
}

CigarOperation& CigarOperation::Char(char c)
{
    type_ = CharToType(c);
    return *this;
}

CigarOperationType CigarOperation::CharToType(char c)
{
    using T = CigarOperationType;
    switch (c) {
        case 'M':
            return T::ALIGNMENT_MATCH;
        case 'I':
            return T::INSERTION;
        case 'D':
            return T::DELETION;
        case 'N':
            return T::REFERENCE_SKIP;
        case 'S':
            return T::SOFT_CLIP;
        case 'H':
            return T::HARD_CLIP;
        case 'P':
            return T::PADDING;
        case '=':
            return T::SEQUENCE_MATCH;
        case 'X':
            return T::SEQUENCE_MISMATCH;
        default:
            return T::UNKNOWN_OP;
    }
}

char CigarOperation::TypeToChar(CigarOperationType type)
{
    return kTypeChars[static_cast<uint32_t>(type) & 0xF];
}

bool CigarOperation::ConsumesQuery(CigarOperationType type)
{
    return ConsumptionOf(type) & 1;
}

bool CigarOperation::ConsumesReference(CigarOperationType type)
{
    return ConsumptionOf(type) & 2;
}

void CigarOperation::DisableMatchCheck()
{
    matchCheckEnabled = false;
}

}  // namespace Data
}  // namespace Nuvora
