/*
 * Maps CIGAR characters to operation types and back, and says which types consume query or
 * reference bases. Types are numbered by their position in "MIDNSHP=X", so CharToType and
 * TypeToChar use the same order. A process-wide flag makes the constructors refuse ALIGNMENT_MATCH
 * until DisableMatchCheck clears it for good.
 */
#include "data/CigarOperation.h"

#include <array>
#include <stdexcept>

namespace Nuvora {
namespace Data {
namespace {

// The flag is shared by every later construction, including Cigar parsing, and nothing here sets
// it back to true.
bool matchCheckEnabled = true;

// Bit 2t: code t consumes query bases; bit 2t+1: it consumes reference bases.
constexpr uint32_t kConsumptionBits = 0x3C1A7;

// The index is the type's code masked to four bits. Codes 10 to 15 print as '?'.
constexpr char kTypeChars[] = "MIDNSHP=XB??????";

// Parsing covers the characters '=' to 'X'; 'B' (BACK) prints but does not parse.
constexpr char kFirstParsedChar = '=';

constexpr std::array<CigarOperationType, 'X' - '=' + 1> MakeCharToType()
{
    // The table spans '=' to 'X' inclusive, 28 entries. Characters in that span that are not
    // listed, such as 'B', stay UNKNOWN_OP.
    std::array<CigarOperationType, 'X' - '=' + 1> table{};
    table.fill(CigarOperationType::UNKNOWN_OP);
    constexpr char parsed[] = "MIDNSHP=X";
    for (int code = 0; parsed[code] != '\0'; ++code) {
        // Each character maps to its position in the string. For example, 'D' lands at index 'D' -
        // '=' = 7 with code 2.
        table[parsed[code] - kFirstParsedChar] = static_cast<CigarOperationType>(code);
    }
    return table;
}

constexpr auto kCharToType = MakeCharToType();

uint32_t ConsumptionOf(CigarOperationType type)
{
    const auto code = static_cast<int32_t>(type);
    // A negative code consumes neither query nor reference bases.
    if (code < 0) return 0;
    // Each code owns two adjacent bits. Code 3 shifts by 6, and the mask keeps the bit for query
    // bases and the bit for reference bases.
    const uint32_t shift = (static_cast<uint32_t>(code) * 2) % 32;
    return (kConsumptionBits >> shift) & 3;
}

}  // namespace

CigarOperation::CigarOperation(CigarOperationType type, uint32_t length)
    : type_{type}, length_{length}
{
    // Only construction checks for ALIGNMENT_MATCH; the Type and Char setters assign without it.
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
    const int index = c - kFirstParsedChar;
    // Characters outside '=' to 'X' fall outside the table and give UNKNOWN_OP instead of an
    // out-of-range read.
    if (index < 0 || index >= static_cast<int>(kCharToType.size())) {
        return CigarOperationType::UNKNOWN_OP;
    }
    return kCharToType[index];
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
