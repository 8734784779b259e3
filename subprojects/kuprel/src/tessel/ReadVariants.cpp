/*
 * Keeps, for one read, a bit per variant and a list of cluster probabilities, and checks every
 * index through ThrowOutOfRange before use. Variant bits come from a '0'/'1' text or from
 * SetVariants, which only ever sets bits; VariantString and ToString turn them back into text, bit
 * 0 first. The cluster list is empty after the count constructor and holds one 0.0 after the text
 * constructor. Both Init methods replace the list and reset the assignment to 0, drawing from a
 * UnitDraw seeded by SeedFromName, so the start depends on the read's name alone.
 */
#include "tessel/ReadVariants.h"

#include <cmath>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tessel/Kmer.h"

namespace Nuvora {
namespace Tessel {

namespace {

/// The generator's seed for one read: a fixed constant mixed with a hash of
/// the read's name, so that the start values of a read are the same on every
/// run, at any thread count and in any order of the reads. The name's hash is
/// FNV-1a, computed here: std::hash may differ between builds.
std::mt19937::result_type SeedFromName(const std::string& name)
{
    // The FNV-1a 64-bit offset basis and prime.
    constexpr uint64_t FnvOffset = 14695981039346656037ULL;
    constexpr uint64_t FnvPrime = 1099511628211ULL;
    // Changing this salt changes every start value, including the ones pinned by the tests.
    constexpr uint64_t StartValueSalt = 0x6b69762d656d3031ULL;
    uint64_t hash = FnvOffset;
    for (const char c : name) {
        // Going through unsigned char makes bytes above 0x7f hash the same whether char is signed
        // or not.
        hash ^= static_cast<unsigned char>(c);
        hash *= FnvPrime;
    }
    const uint64_t mixed = Hash64(hash ^ StartValueSalt);
    // Folds the 64-bit mix to 32 bits by xoring its halves, and the mask keeps the seed within 32
    // bits even where result_type is wider.
    return static_cast<std::mt19937::result_type>((mixed ^ (mixed >> 32)) & 0xffffffffULL);
}

/// Uniform doubles in [0, 1) from a Mersenne Twister: two 32-bit outputs a, b
/// give (a + b * 2^32) / 2^64.
class UnitDraw {
public:
    explicit UnitDraw(std::mt19937::result_type seed) : generator_{seed} {}

    double operator()()
    {
        // Low is drawn before high. Swapping the two draws changes every start value.
        const double low = generator_();
        const double high = generator_();
        const double u = (low + high * 4294967296.0) / 18446744073709551616.0;
        // Rounding can lift values next to 2^64 to exactly 1.0.
        return u < 1.0 ? u : std::nextafter(1.0, 0.0);
    }

private:
    std::mt19937 generator_;
};

// The index is int64_t so that a negative index prints as it is, e.g. "[tessel] read variants
// ERROR: variant -1 is outside [0, 2).".
[[noreturn]] void ThrowOutOfRange(const char* what, int64_t index, size_t size)
{
    std::ostringstream msg;
    msg << "[tessel] read variants ERROR: " << what << ' ' << index << " is outside [0, " << size
        << ").";
    throw std::out_of_range{msg.str()};
}

}  // namespace

ReadVariants::ReadVariants(std::string name, uint32_t readIndex, int32_t numVariants)
    : name_{std::move(name)}, readIndex_{readIndex}, numVariants_{numVariants}
{
    // The check must come before the resize, whose size_t cast would turn -1 into a huge size.
    if (numVariants < 0) {
        throw std::invalid_argument{
            "[tessel] read variants ERROR: number of variants must not be negative."};
    }
    variants_.resize(static_cast<size_t>(numVariants));
}

ReadVariants::ReadVariants(std::string name, uint32_t readIndex, const std::string& variantText)
    : name_{std::move(name)},
      readIndex_{readIndex},
      numVariants_{static_cast<int32_t>(variantText.size())},
      clusterProb_(1, 0.0),
      variants_(variantText.size())
{
    // Character i sets bit i, so the text reads bit 0 first, which is the order VariantString
    // writes back.
    for (size_t i = 0; i < variantText.size(); ++i) {
        if (variantText[i] == '1') {
            variants_.set(i);
        } else if (variantText[i] != '0') {
            throw std::runtime_error{"Invalid binary sequence. String must only contain [0,1]"};
        }
    }
}

void ReadVariants::SetVariants(const std::vector<Bubble>& bubbles)
{
    // The check runs before any bit is set, so a refused call leaves the bits unchanged. The
    // reported index is the last bubble: 3 bubbles on 2 bits gives "bubble 2 is outside [0, 2)".
    if (bubbles.size() > variants_.size()) {
        ThrowOutOfRange("bubble", static_cast<int64_t>(bubbles.size()) - 1, variants_.size());
    }
    for (size_t v = 0; v < bubbles.size(); ++v) {
        // Only the left branch counts, and the count is ignored. The break stops at the first
        // matching entry, so duplicate ids make no difference.
        for (const auto& [readId, count] : bubbles[v].leftReads) {
            if (readId == readIndex_) {
                variants_.set(v);
                break;
            }
        }
    }
}

bool ReadVariants::HasVariant(int32_t v) const
{
    // Negative values are tested first, so the size_t cast cannot wrap them into range.
    if (v < 0 || static_cast<size_t>(v) >= variants_.size()) {
        ThrowOutOfRange("variant", v, variants_.size());
    }
    return variants_.test(static_cast<size_t>(v));
}

std::string ReadVariants::VariantString() const
{
    std::string text(variants_.size(), '0');
    // Visits only the set bits and writes bit i at character i. This is the reverse of the
    // highest-bit-first order of dynamic_bitset's own to_string.
    for (size_t i = variants_.find_first(); i != variants_.npos; i = variants_.find_next(i)) {
        text[i] = '1';
    }
    return text;
}

double ReadVariants::ClusterProbability(int32_t k) const
{
    if (k < 0 || static_cast<size_t>(k) >= clusterProb_.size()) {
        ThrowOutOfRange("cluster", k, clusterProb_.size());
    }
    return clusterProb_[static_cast<size_t>(k)];
}

void ReadVariants::SetClusterProbability(int32_t k, double p)
{
    if (k < 0 || static_cast<size_t>(k) >= clusterProb_.size()) {
        ThrowOutOfRange("cluster", k, clusterProb_.size());
    }
    clusterProb_[static_cast<size_t>(k)] = p;
}

void ReadVariants::InitClusterProbabilities(int32_t n)
{
    // The list is rebuilt, so the assignment returns to 0, which stays in range whenever n > 0.
    clusterAssignment_ = 0;
    clusterProb_.clear();
    UnitDraw draw{SeedFromName(name_)};
    double previous = 1.0;
    for (int32_t k = 0; k < n; ++k) {
        // A draw of 0.5 maps to 0.5 * 0.998 + 0.001 = 0.5. A second draw of 0.25 then gives 0.2505
        // * 0.5 = 0.12525. The range can never reach 0.
        const double p = (draw() * 0.998 + 0.001) * previous;
        clusterProb_.push_back(p);
        previous = p;
    }
}

void ReadVariants::InitSeededClusterProbabilities(int32_t n, int32_t seed)
{
    clusterAssignment_ = 0;
    clusterProb_.clear();
    UnitDraw draw{SeedFromName(name_)};
    double previous = 0.5;
    for (int32_t k = 0; k < n; ++k) {
        // The seed cluster takes no draw and leaves previous alone. For n = 4 and seed 2: p0 = d0
        // * 0.5, p1 = d1 * p0, p2 = 0.5, p3 = d2 * p1.
        if (k == seed) {
            clusterProb_.push_back(0.5);
            continue;
        }
        const double p = draw() * previous;
        clusterProb_.push_back(p);
        previous = p;
    }
}

std::string ReadVariants::ToString() const
{
    std::ostringstream out;
    out << name_ << ' ' << readIndex_ << ' ' << VariantString();
    // With no probabilities only the bits are printed, e.g. "r 1 " for a record with no variants.
    if (!clusterProb_.empty()) {
        out << " nclusters:" << clusterProb_.size() << ' ';
        for (const double p : clusterProb_) {
            out << p << ' ';
        }
        out << "clusterAssignment: " << clusterAssignment_ << ' '
            << "clusterProb:" << ClusterProbability(clusterAssignment_);
    }
    return out.str();
}

}  // namespace Tessel
}  // namespace Nuvora
