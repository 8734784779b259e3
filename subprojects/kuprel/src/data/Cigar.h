#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "data/CigarOperation.h"

namespace Nuvora {
namespace Data {

/// The CIGAR operations of one alignment, in alignment order.
class Cigar : public std::vector<CigarOperation> {
public:
    using std::vector<CigarOperation>::vector;
    Cigar() = default;

    /// Parses CIGAR text such as "10=2X3I". Each operation character needs
    /// decimal digits before it: std::invalid_argument ("stoul") when there
    /// are none, std::out_of_range when the length needs more than 32 bits.
    /// Unknown characters become UNKNOWN_OP operations; digits after the last
    /// operation are ignored; 'M' is refused as by CigarOperation.
    Cigar(const std::string& text);
    Cigar(const char* text);

    static Cigar FromStdString(const std::string& text);
    static Cigar FromStdString(const char* text);

    /// The CIGAR text; "" for an empty CIGAR.
    std::string ToStdString() const;

    /// The sum of the lengths of the operations that consume the reference.
    size_t ReferenceLength() const;
};

/// Writes "Cigar(<text>)".
std::ostream& operator<<(std::ostream& os, const Cigar& cigar);

}  // namespace Data
}  // namespace Nuvora
