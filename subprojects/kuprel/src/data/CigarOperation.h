#pragma once

#include <cstdint>

namespace Nuvora {
namespace Data {

/// The SAM/BAM CIGAR operation codes.
enum class CigarOperationType : int32_t {
    UNKNOWN_OP = -1,
    ALIGNMENT_MATCH = 0,    // M
    INSERTION = 1,          // I
    DELETION = 2,           // D
    REFERENCE_SKIP = 3,     // N
    SOFT_CLIP = 4,          // S
    HARD_CLIP = 5,          // H
    PADDING = 6,            // P
    SEQUENCE_MATCH = 7,     // =
    SEQUENCE_MISMATCH = 8,  // X
    BACK = 9                // B
};

/// One CIGAR operation: a type and a 32-bit length.
///
/// Building an operation from a type (or a character) refuses 'M'
/// (ALIGNMENT_MATCH) with std::runtime_error: alignments of this system say
/// '=' or 'X'. The check is on for the whole process unless
/// DisableMatchCheck() is called; the setters do not apply it.
class CigarOperation {
public:
    CigarOperation() = default;
    CigarOperation(CigarOperationType type, uint32_t length);
    CigarOperation(char c, uint32_t length);

    CigarOperationType Type() const { return type_; }
    CigarOperation& Type(CigarOperationType type);
    uint32_t Length() const { return length_; }
    CigarOperation& Length(uint32_t length);

    /// The operation's character; '?' for UNKNOWN_OP.
    char Char() const;
    /// Sets the type from a character (no 'M' check).
    CigarOperation& Char(char c);

    /// Only "MIDNSHP=X" map to a type; every other character (including
    /// 'B' and lower case) gives UNKNOWN_OP.
    static CigarOperationType CharToType(char c);
    /// "MIDNSHP=XB" by code; '?' for UNKNOWN_OP and codes 10 to 15.
    static char TypeToChar(CigarOperationType type);
    static bool ConsumesQuery(CigarOperationType type);
    static bool ConsumesReference(CigarOperationType type);

    /// Turns the 'M' check off for the rest of the process.
    static void DisableMatchCheck();

    bool operator==(const CigarOperation& other) const = default;

private:
    CigarOperationType type_ = CigarOperationType::UNKNOWN_OP;
    uint32_t length_ = 0;
};

}  // namespace Data
}  // namespace Nuvora
