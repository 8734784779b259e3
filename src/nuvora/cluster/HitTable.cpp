#include "nuvora/cluster/HitTable.h"

#include <algorithm>
#include <stdexcept>

namespace Nuvora {
namespace Selvo {
namespace {

/// Up to this many entries std::sort runs a plain insertion sort, which
/// keeps equal counts in guide order.
constexpr size_t InsertionSortLimit = 16;

}  // namespace

HitTable::HitTable(size_t numGuides) : counts_(numGuides, 0) {}

void HitTable::Reset()
{
    std::fill(counts_.begin(), counts_.end(), 0);
    total_ = 0;
}

void HitTable::Add(int32_t guide)
{
    const auto index = static_cast<size_t>(guide) - 1;
    if (guide < 1 || index >= counts_.size()) {
        throw std::runtime_error("Index bounds error, unknown read index.");
    }
    ++counts_[index];
    ++total_;
}

HitTable::Ranking HitTable::Rank()
{
    if (counts_.size() > InsertionSortLimit) return SortedRank();
    // The last maximum of (count, index) is the best; the last maximum of the
    // others is the second.
    Ranking rank;
    for (size_t i = 1; i < counts_.size(); ++i) {
        if (counts_[i] >= counts_[rank.best]) {
            rank.second = rank.best;
            rank.best = i;
        } else if (counts_[i] >= counts_[rank.second] || rank.second == rank.best) {
            rank.second = i;
        }
    }
    return rank;
}

HitTable::Ranking HitTable::SortedRank()
{
    order_.clear();
    for (size_t i = 0; i < counts_.size(); ++i) {
        order_.emplace_back(counts_[i], static_cast<uint32_t>(i));
    }
    // The moves of std::sort depend only on the comparisons, so sorting
    // indices gives the same order as sorting the named entries.
    std::sort(order_.begin(), order_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto n = order_.size();
    return {order_[n - 1].second, order_[n - 2].second};
}

}  // namespace Selvo
}  // namespace Nuvora
