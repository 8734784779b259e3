#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Nuvora {
namespace Selvo {

/// The unique guide k-mer hits of one read, one count per guide number
/// (entry i stands for guide number i + 1). It is reset, not rebuilt, for
/// every read.
///
/// The best guide is the last entry and the second guide the one before it
/// after sorting the counts ascending with std::sort from guide-number
/// order. Up to 16 guides that sort is an insertion sort, so ties go to the
/// higher guide number and a linear selection gives the same answer; with
/// more guides the order among equal counts is whatever std::sort makes of
/// it, so the table sorts then.
class HitTable {
public:
    /// Index of the best and of the second entry; `second` equals `best`
    /// when there is only one guide.
    struct Ranking {
        size_t best = 0;
        size_t second = 0;
    };

    explicit HitTable(size_t numGuides);

    size_t Size() const noexcept { return counts_.size(); }

    /// Sets every count and the total to 0.
    void Reset();

    /// Counts one hit on guide number `guide`; throws std::runtime_error
    /// "Index bounds error, unknown read index." for a number without entry.
    void Add(int32_t guide);

    uint32_t Count(size_t index) const { return counts_[index]; }
    uint32_t Total() const noexcept { return total_; }

    /// The best and second entries; needs at least one guide.
    Ranking Rank();

private:
    Ranking SortedRank();

    std::vector<uint32_t> counts_;
    uint32_t total_ = 0;
    /// Scratch for the sort of large tables: (count, index) in guide order.
    std::vector<std::pair<uint32_t, uint32_t>> order_;
};

}  // namespace Selvo
}  // namespace Nuvora
