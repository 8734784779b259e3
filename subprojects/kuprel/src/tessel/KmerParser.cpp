#include "tessel/KmerParser.h"

#include <algorithm>
#include <stdexcept>

namespace Nuvora {
namespace Tessel {

KmerParser::KmerParser(uint8_t kmerSize) : kmerSize_{kmerSize}
{
    if (kmerSize == 0 || kmerSize > 32) {
        throw std::invalid_argument{
            "[tessel] parsing ERROR: kmerSize must be in the range [1, 32]."};
    }
    mask_ = ~uint64_t{0} >> (64 - 2 * kmerSize);
    shift_ = 2 * kmerSize - 2;
}

std::vector<Kmer> KmerParser::Parse(const std::string& sequence) const
{
    CheckLength(sequence);
    std::vector<Kmer> kmers(sequence.size() - kmerSize_ + 1);
    kmers.resize(ParseInto(sequence, kmers.data()));
    return kmers;
}

void KmerParser::Parse(const std::string& sequence, std::vector<Kmer>& kmers) const
{
    CheckLength(sequence);
    const size_t before = kmers.size();
    kmers.resize(before + sequence.size() - kmerSize_ + 1);
    kmers.resize(before + ParseInto(sequence, kmers.data() + before));
}

std::vector<Kmer> KmerParser::Parse(const std::string& sequence, std::vector<uint64_t>& gaps) const
{
    std::vector<Kmer> kmers = Parse(sequence);
    gaps.clear();
    // A window completes with exactly k valid bases only at the start of the
    // sequence or right after a byte that is not a base.
    uint64_t valid = 0;
    uint64_t index = 0;
    for (const char byte : sequence) {
        if (BaseCode(byte) > 3) {
            valid = 0;
            continue;
        }
        if (++valid < kmerSize_) continue;
        if (valid == kmerSize_ && index > 0) gaps.push_back(index);
        ++index;
    }
    return kmers;
}

size_t KmerParser::ParseInto(const std::string& sequence, Kmer* out) const noexcept
{
    // Branch-free per byte: a byte that is not a base zeroes the value and the
    // count of valid bases; every byte stores the current k-mer at the next
    // free slot, and the slot is kept only once k valid bases are in. The
    // store never runs past the windows: each slot is overwritten until a
    // window completes, and at most one window completes per byte.
    const uint8_t k = kmerSize_;
    uint64_t value = 0;
    uint64_t valid = 0;
    size_t count = 0;
    for (const char byte : sequence) {
        const uint64_t code = BaseCode(byte);
        const uint64_t keep = (code >> 2) - 1;  // all ones for a base, else 0
        value = (((value << 2) | (code & 3)) & mask_) & keep;
        valid = (valid + 1) & keep;
        out[count] = Kmer{value, 0, k};
        count += valid >= k;
    }
    return count;
}

void KmerParser::CheckLength(const std::string& sequence) const
{
    if (sequence.size() < kmerSize_) {
        throw std::runtime_error{"[tessel] parsing ERROR: DNA sequence shorter than kmer size."};
    }
}

void KmerParser::CompressHomopolymers(std::string& sequence)
{
    sequence.erase(std::unique(sequence.begin(), sequence.end()), sequence.end());
}

std::string KmerParser::CompressHomopolymers(const std::string& sequence)
{
    std::string compressed = sequence;
    CompressHomopolymers(compressed);
    return compressed;
}

}  // namespace Tessel
}  // namespace Nuvora
