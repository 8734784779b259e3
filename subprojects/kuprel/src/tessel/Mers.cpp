#include "tessel/Mers.h"

#include <deque>
#include <stdexcept>

#include "tessel/Kmer.h"
#include "tessel/KmerParser.h"

namespace Nuvora {
namespace Tessel {

Mers::Mers(uint8_t k) : k_{k} {}

void Mers::Add(const Mer& hit)
{
    (hit.strand != 0 ? reverseMers_ : forwardMers_).push_back(hit);
}

uint64_t Mers::MaskedHash(uint64_t value, uint64_t mask)
{
    uint64_t a = (value * 0x1FFFFF - 1) & mask;
    a = ((a ^ (a >> 24)) * 265) & mask;
    a = ((a ^ (a >> 14)) * 21) & mask;
    a = ((a ^ (a >> 28)) * 0x80000001) & mask;
    return a;
}

void Mers::BuildCanonical()
{
    if (forwardMers_.size() != reverseMers_.size()) {
        throw std::runtime_error{
            "[tessel] Mers ERROR: forward and reverse hits must pair up one to one."};
    }
    hashed_ = true;
    minimizerLevel_ = 0;
    const uint64_t mask = LowBitsMask(k_);
    for (Mer& hit : forwardMers_) hit.value = MaskedHash(hit.value, mask);
    for (Mer& hit : reverseMers_) hit.value = MaskedHash(hit.value, mask);

    canonicalMers_.clear();
    for (size_t i = 0; i < forwardMers_.size(); ++i) {
        const Mer& forward = forwardMers_[i];
        const Mer& reverse = reverseMers_[i];
        if (forward.value == reverse.value) continue;  // a palindromic window
        canonicalMers_.push_back(forward.value < reverse.value ? forward : reverse);
    }
}

// One sweep with a deque of indices whose values never decrease from front to
// back, so its front is the minimum of the current window. Each window's
// minimum is kept by its earliest position; a later position with the same
// value as the latest kept entry is kept too once it is about to leave the
// deque (or at the end), so runs of equal minima are not lost.
void Mers::Minimizers(uint32_t w)
{
    if (w == 0) {
        throw std::invalid_argument{"[tessel] Mers ERROR: minimizer window must be at least 1."};
    }
    if (!hashed_) BuildCanonical();
    ++minimizerLevel_;

    const std::vector<Mer>& in = canonicalMers_;
    const size_t n = in.size();
    std::deque<size_t> queue;
    std::vector<Mer> kept;
    int64_t last = -1;
    const auto keep = [&](size_t j) {
        kept.push_back(in[j]);
        last = static_cast<int64_t>(j);
    };
    const auto after = [&](size_t j) { return static_cast<int64_t>(j) > last; };
    const auto value = [&](size_t j) { return in[j].value; };

    for (size_t i = 0; i < w && i < n; ++i) {
        while (!queue.empty() && value(queue.back()) > value(i)) queue.pop_back();
        queue.push_back(i);
    }
    for (size_t i = w; i < n; ++i) {
        if (after(queue.front())) keep(queue.front());
        while (!queue.empty() && queue.front() + w <= i) {
            const size_t f = queue.front();
            if (after(f) && value(f) == kept.back().value) keep(f);
            queue.pop_front();
        }
        while (!queue.empty() && value(queue.back()) > value(i)) {
            const size_t b = queue.back();
            if (value(b) == kept.back().value && after(b)) keep(b);
            queue.pop_back();
        }
        queue.push_back(i);
    }
    for (const size_t d : queue) {
        if (value(d) == value(queue.front()) && after(d)) keep(d);
    }
    canonicalMers_ = std::move(kept);
}

std::vector<Mer> Mers::PairHashes() const
{
    if (k_ > 16) {
        throw std::runtime_error{"[tessel] Mers ERROR: Kmer must be <= 16 bp."};
    }
    std::vector<Mer> pairs;
    for (size_t i = 1; i < canonicalMers_.size(); ++i) {
        const uint64_t a = canonicalMers_[i - 1].value;
        const uint64_t b = canonicalMers_[i].value;
        const uint64_t key = (std::min(a, b) << 32) | std::max(a, b);
        pairs.emplace_back(Hash64(key), 0, 0);
    }
    return pairs;
}

// Both strands in one pass: the reverse value is kept as the reverse
// complement of the forward window by shifting complemented bases in at the
// top. Positions count emitted windows, and a byte that is not a base moves
// them on by k.
Mers KmerParser::ParseMers(const std::string& sequence) const
{
    CheckLength(sequence);
    Mers mers{kmerSize_};
    Mer forward{0};
    Mer reverse{1};
    uint32_t valid = 0;
    for (const char byte : sequence) {
        const uint8_t code = BaseCode(byte);
        if (code > 3) {
            valid = 0;
            forward.value = 0;
            reverse.value = 0;
            forward.position += kmerSize_;
            reverse.position += kmerSize_;
            continue;
        }
        forward.value = ((forward.value << 2) | code) & mask_;
        reverse.value = (static_cast<uint64_t>(code ^ 3) << shift_) | (reverse.value >> 2);
        if (++valid >= kmerSize_) {
            mers.Add(forward);
            mers.Add(reverse);
            ++forward.position;
            ++reverse.position;
        }
    }
    return mers;
}

}  // namespace Tessel
}  // namespace Nuvora
