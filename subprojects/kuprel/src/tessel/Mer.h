#pragma once

#include <cstdint>
#include <string>

namespace Nuvora {
namespace Tessel {

/// One short k-mer hit of a sequence: the k-mer's 2-bit value (or its masked
/// hash once its set is hashed), the window's position counter and its
/// strand (0 forward, 1 reverse complement). The size k is kept by the set.
struct Mer {
    uint64_t value = 0;
    uint32_t position = 1;
    uint8_t strand = 0;

    Mer() = default;
    explicit Mer(uint8_t strand_) : strand{strand_} {}
    Mer(uint64_t value_, uint32_t position_, uint8_t strand_)
        : value{value_}, position{position_}, strand{strand_}
    {
    }

    /// The k letters of "ACGT" spelled by the low 2k bits of value.
    std::string ToString(uint8_t k) const;

    /// In place: value becomes the reverse complement of its low 2k bits, and
    /// the strand flips (0 to 1, anything else to 0).
    void ReverseComplement(uint8_t k);

    /// True when the masked hash of a's value is not above that of b's, both
    /// under the mask of the low 2k bits.
    static bool HashLessEqual(const Mer& a, const Mer& b, uint8_t k);

    friend bool operator==(const Mer&, const Mer&) = default;
};

}  // namespace Tessel
}  // namespace Nuvora
