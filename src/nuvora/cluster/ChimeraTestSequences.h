#pragma once

#include <cstdint>
#include <random>
#include <string>

// Sequences for the chimera tests.

namespace Nuvora {
namespace Selvo {
namespace testdata {

inline std::string RandomSequence(const size_t length, const unsigned seed)
{
    std::mt19937 rng{seed};
    std::string seq;
    for (size_t i = 0; i < length; ++i) seq += "ACGT"[rng() % 4];
    return seq;
}

/// Two parents of 800 bases that differ in `left` columns before the
/// junction at 400 and `right` columns after it, spread so that every
/// quarter of a chimera holds a difference; and the chimera of P1's left
/// half and P2's right half.
struct ChimeraSequences {
    std::string p1;
    std::string p2;
    std::string chimera;
    int32_t lastLeftDifference = 0;

    ChimeraSequences(const int left, const int right) : p1{RandomSequence(800, 5)}, p2{p1}
    {
        for (int k = 0; k < left; ++k) {
            lastLeftDifference = 20 + 40 * k;
            p2[lastLeftDifference] = OtherBase(p1[lastLeftDifference]);
        }
        for (int k = 0; k < right; ++k) p2[420 + 40 * k] = OtherBase(p1[420 + 40 * k]);
        chimera = p1.substr(0, 400) + p2.substr(400);
    }

    static char OtherBase(const char base) { return base == 'A' ? 'C' : 'A'; }
};

}  // namespace testdata
}  // namespace Selvo
}  // namespace Nuvora
