#pragma once

#include <cstdint>
#include <vector>

#include "tessel/Mer.h"

namespace Nuvora {
namespace Tessel {

/// The short k-mer hits of one sequence, as KmerParser::ParseMers makes them:
/// one forward and one reverse-complement hit per window. BuildCanonical
/// hashes them and keeps, per window, the strand with the smaller masked
/// hash; Minimizers thins that list to window minimizers, once per call.
class Mers {
public:
    explicit Mers(uint8_t k);

    /// Appends the hit to the list of its strand.
    void Add(const Mer& hit);

    /// Hashes both lists in place (masked hash of the low 2k bits) and
    /// rebuilds the canonical list: per window, the hit with the smaller hash;
    /// palindromic windows (equal hashes) give nothing. The two lists must be
    /// of equal length (std::runtime_error otherwise, nothing changed).
    void BuildCanonical();

    /// Replaces the canonical list by the minimizers of every window of w
    /// consecutive entries (hashing first if needed). A window of 0 throws
    /// std::invalid_argument.
    void Minimizers(uint32_t w);

    /// One hash per pair of neighbouring canonical entries, from the two
    /// values packed into 64 bits; k above 16 throws std::runtime_error.
    std::vector<Mer> PairHashes() const;

    /// The steps of the masked 64-bit integer hash with the mask given.
    static uint64_t MaskedHash(uint64_t value, uint64_t mask);

    uint8_t K() const { return k_; }
    const std::vector<Mer>& ForwardMers() const { return forwardMers_; }
    const std::vector<Mer>& ReverseMers() const { return reverseMers_; }
    const std::vector<Mer>& CanonicalMers() const { return canonicalMers_; }
    bool Hashed() const { return hashed_; }
    /// -1 before hashing, 0 after, +1 per minimizer pass.
    int32_t MinimizerLevel() const { return minimizerLevel_; }

private:
    uint8_t k_;
    std::vector<Mer> forwardMers_;
    std::vector<Mer> reverseMers_;
    std::vector<Mer> canonicalMers_;
    bool hashed_ = false;
    int32_t minimizerLevel_ = -1;
};

}  // namespace Tessel
}  // namespace Nuvora
