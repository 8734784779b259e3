#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tessel/Kmer.h"
#include "tessel/Mers.h"

namespace Nuvora {
namespace Tessel {

/// Cuts DNA sequences into the k-mers of every window of k consecutive bases,
/// with a rolling 2-bit value. Bytes are read through BaseCodeTable: upper and
/// lower case give the same values, and any byte that is not a base restarts
/// the window. K-mers come in the order of their last base, as read (strand
/// 0, not canonical).
///
/// A parser has no mutable state: one parser may serve any number of calls,
/// also from several threads at once.
class KmerParser {
public:
    /// Throws std::invalid_argument when kmerSize is 0 or above 32.
    explicit KmerParser(uint8_t kmerSize);

    uint8_t KmerSize() const noexcept { return kmerSize_; }
    /// The low 2k bits set.
    uint64_t Mask() const noexcept { return mask_; }
    /// 2k - 2, the bit position of a k-mer's first base.
    uint64_t Shift() const noexcept { return shift_; }

    /// The k-mers of the sequence. Throws std::runtime_error when the sequence
    /// is shorter than k.
    std::vector<Kmer> Parse(const std::string& sequence) const;

    /// Appends the k-mers of the sequence to kmers. Throws std::runtime_error,
    /// leaving kmers as it was, when the sequence is shorter than k.
    void Parse(const std::string& sequence, std::vector<Kmer>& kmers) const;

    /// The k-mers of the sequence, as Parse, and in `gaps` (replaced) the
    /// index of every k-mer that does not overlap the one before it, because
    /// a byte that is not a base lies between them. Throws as Parse.
    std::vector<Kmer> Parse(const std::string& sequence, std::vector<uint64_t>& gaps) const;

    /// Both strands of every window as hits of a new set of size k: per
    /// window a forward hit and its reverse complement, with one position
    /// (from 1, +1 per window, +k per byte that is not a base). Throws
    /// std::runtime_error when the sequence is shorter than k.
    Mers ParseMers(const std::string& sequence) const;

    /// Cuts every run of equal consecutive bytes to its first byte. The
    /// comparison is exact: "A" and "a" differ, and runs of "N" are cut too.
    static void CompressHomopolymers(std::string& sequence);
    static std::string CompressHomopolymers(const std::string& sequence);

private:
    /// Writes the k-mers to out, which has room for every window, and returns
    /// how many were written.
    size_t ParseInto(const std::string& sequence, Kmer* out) const noexcept;
    void CheckLength(const std::string& sequence) const;

    uint8_t kmerSize_;
    uint64_t mask_;
    uint64_t shift_;
};

}  // namespace Tessel
}  // namespace Nuvora
