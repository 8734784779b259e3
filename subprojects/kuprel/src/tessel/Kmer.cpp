#include "tessel/Kmer.h"

#include <algorithm>

namespace Nuvora {
namespace Tessel {

std::string Kmer::ToString() const
{
    std::string text(size, 'A');
    for (uint8_t i = 0; i < size; ++i) {
        text[i] = "ACGT"[(value >> (2 * (size - 1 - i))) & 3];
    }
    return text;
}

uint8_t Kmer::DinucleotideRepeatLength() const noexcept
{
    if (size <= 1) return 0;
    if (size <= 3) return 1;

    // Two-base groups are aligned to the last base; for odd k the highest
    // group compared holds the first base and zero bits above it.
    uint8_t run = 1;
    uint8_t longest = 0;
    for (unsigned offset = 0; offset + 4 < 2u * size; offset += 4) {
        const uint64_t low = (value >> offset) & 0xF;
        const uint64_t high = (value >> (offset + 4)) & 0xF;
        if (low == high) {
            ++run;
            longest = std::max(longest, run);
        } else {
            run = 1;
        }
    }
    return longest;
}

std::string KmersToSequence(const std::vector<Kmer>& path)
{
    if (path.empty()) return {};
    std::string sequence = path.front().ToString();
    sequence.reserve(sequence.size() + path.size() - 1);
    const uint8_t strand = path.front().strand;
    for (size_t i = 1; i < path.size(); ++i) {
        Kmer kmer = path[i];
        if (kmer.strand != strand) kmer.ReverseComplement();
        sequence.push_back("ACGT"[kmer.LastBase()]);
    }
    return sequence;
}

}  // namespace Tessel
}  // namespace Nuvora
