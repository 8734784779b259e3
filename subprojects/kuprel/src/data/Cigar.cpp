/*
 * Turns CIGAR text into a vector of CigarOperation, writes it back as text, and sums the
 * reference-consuming lengths. Parsing goes through the CigarOperation char constructor, so that
 * constructor decides both the 'M' refusal and the unknown-character handling.
 */
#include "data/Cigar.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace Nuvora {
namespace Data {
namespace {

uint32_t ParseLength(const char* digits, size_t count)
{
    const std::string text(digits, count);
    // stoul throws for an empty run of digits or a value beyond unsigned long. The check below
    // rejects values that fit there but not in 32 bits, such as 4294967296.
    const unsigned long length = std::stoul(text);
    if (length > std::numeric_limits<uint32_t>::max()) {
        throw std::out_of_range("[kuprel] CIGAR ERROR: operation length " + text +
                                " does not fit 32 bits");
    }
    return static_cast<uint32_t>(length);
}

}  // namespace

Cigar::Cigar(const std::string& text) : Cigar(text.c_str()) {}

Cigar::Cigar(const char* text)
{
    size_t start = 0;
    // Digits only advance i; each non-digit closes an operation. For "10=2X", '=' at i=2 takes
    // "10" and sets start to 3, then 'X' at i=4 takes "2".
    for (size_t i = 0; text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') continue;
        // Two operation characters in a row give a count of 0, and ParseLength then throws.
        emplace_back(c, ParseLength(text + start, i - start));
        start = i + 1;
    }
}

Cigar Cigar::FromStdString(const std::string& text)
{
    return Cigar(text);
}

Cigar Cigar::FromStdString(const char* text)
{
    return Cigar(text);
}

std::string Cigar::ToStdString() const
{
    std::string text;
    for (const CigarOperation& op : *this) {
        text += std::to_string(op.Length());
        text += op.Char();
    }
    return text;
}

size_t Cigar::ReferenceLength() const
{
    size_t length = 0;
    for (const CigarOperation& op : *this) {
        // The sum is kept in size_t, so the 32-bit lengths are added up in size_t width. An empty
        // CIGAR gives 0.
        if (CigarOperation::ConsumesReference(op.Type())) length += op.Length();
    }
    return length;
}

std::ostream& operator<<(std::ostream& os, const Cigar& cigar)
{
    return os << "Cigar(" << cigar.ToStdString() << ')';
}

}  // namespace Data
}  // namespace Nuvora
