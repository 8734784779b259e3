/*
 * Mer's helpers all work on the low 2k bits of value, through the shared mask, Kmer spelling,
 * reverse-complement and masked-hash functions.
 */
#include "tessel/Mer.h"

#include "tessel/Kmer.h"
#include "tessel/Mers.h"

namespace Nuvora {
namespace Tessel {

std::string Mer::ToString(uint8_t k) const
{
    return Kmer{value & LowBitsMask(k), 0, k}.ToString();
}

void Mer::ReverseComplement(uint8_t k)
{
    value = ReverseComplementValue(value, k);
    strand = strand == 0 ? 1 : 0;
}

bool Mer::HashLessEqual(const Mer& a, const Mer& b, uint8_t k)
{
    const uint64_t mask = LowBitsMask(k);
    return Mers::MaskedHash(a.value, mask) <= Mers::MaskedHash(b.value, mask);
}

}  // namespace Tessel
}  // namespace Nuvora
