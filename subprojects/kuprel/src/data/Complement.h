#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Nuvora {
namespace Data {

/// The IUPAC complement of a byte: A<->T, C<->G, U->A, R<->Y, K<->M, B<->V,
/// D<->H, S, W, N, '*' and '-' to themselves; lower-case letters give the
/// upper-case complement; every other byte gives 0.
uint8_t IupacComplement(uint8_t base) noexcept;

/// The case-keeping complement of a byte below 128: A<->T, C<->G, U->A, N,
/// the same in lower case (without n), '-', '*' and blank to themselves;
/// every other byte (and every byte from 128) gives 4.
uint8_t CaseKeepingComplement(uint8_t base) noexcept;

/// Complements every base with the IUPAC table and reverses the text.
void ReverseComplementIupac(std::string& seq);

}  // namespace Data
}  // namespace Nuvora
