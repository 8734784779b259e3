/*
 * Checks HitTable::Rank against the rule it follows. The (count, name) pairs are taken in guide
 * order and sorted ascending by count alone with std::sort; the best is the last entry and the
 * second the one before it. SortedNames spells the rule out on named entries, and Filled builds a
 * table one Add at a time, as reads add hits. Name turns an entry index back into its guide name.
 */
#include "nuvora/cluster/HitTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Nuvora::Selvo;

namespace {

/// The rule itself: named entries in guide order, sorted ascending by count
/// with std::sort; best last, second before it.
std::pair<std::string, std::string> SortedNames(const std::vector<uint32_t>& counts)
{
    std::vector<std::pair<uint32_t, std::string>> table;
    for (size_t i = 0; i < counts.size(); ++i)
        table.emplace_back(counts[i], "g" + std::to_string(i + 1));
    std::sort(table.begin(), table.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto n = table.size();
    // A single entry has no second, so SortedNames gives "NA" where Rank returns best == second.
    return {table[n - 1].second, n > 1 ? table[n - 2].second : "NA"};
}

HitTable Filled(const std::vector<uint32_t>& counts)
{
    HitTable table{counts.size()};
    for (size_t i = 0; i < counts.size(); ++i) {
        for (uint32_t c = 0; c < counts[i]; ++c) table.Add(static_cast<int32_t>(i + 1));
    }
    return table;
}

std::string Name(size_t index)
{
    return "g" + std::to_string(index + 1);
}

}  // namespace

TEST(HitTableTest, BestAndSecondFollowTheSortRule)
{
    struct Case {
        std::vector<uint32_t> counts;
        std::string best;
        std::string second;
    };
    // Worked through the sort, {0, 5, 0} orders as g1 0, g3 0, g2 5, giving best g2 and second g3.
    // {5, 0, 5} orders as g2 0, g1 5, g3 5, giving g3 then g1.
    const std::vector<Case> table{
        {{0, 5, 0}, "g2", "g3"},  // second: highest-numbered entry of the next count
        {{5, 0, 5}, "g3", "g1"},  // tie at the top: higher number wins
        {{3, 3, 3}, "g3", "g2"},       {{0, 0, 0}, "g3", "g2"},
        {{9, 1, 2, 2, 0}, "g1", "g4"}, {{4}, "g1", "g1"},
    };
    for (const auto& [counts, best, second] : table) {
        auto hits = Filled(counts);
        const auto rank = hits.Rank();
        EXPECT_EQ(Name(rank.best), best);
        EXPECT_EQ(Name(rank.second), second);
    }
}

TEST(HitTableTest, SelectionMatchesTheSortForEveryTableSize)
{
    std::mt19937 random{7};
    // Sizes from 2 to 40 cross the 16-entry limit, so both the linear selection and the sort path
    // are compared with the rule.
    for (size_t n = 2; n <= 40; ++n) {
        HitTable hits{n};
        for (int round = 0; round < 200; ++round) {
            // One table is reused and Reset each round, as it is for each read.
            hits.Reset();
            std::vector<uint32_t> counts(n);
            // Odd rounds draw counts from 0 to 2, making many ties, where the order of equal
            // counts decides the answer.
            std::uniform_int_distribution<uint32_t> count{0, round % 2 ? 2u : 6u};
            for (size_t i = 0; i < n; ++i) {
                counts[i] = count(random);
                for (uint32_t c = 0; c < counts[i]; ++c) hits.Add(static_cast<int32_t>(i + 1));
            }
            const auto rank = hits.Rank();
            const auto [best, second] = SortedNames(counts);
            ASSERT_EQ(Name(rank.best), best) << "n=" << n << " round=" << round;
            ASSERT_EQ(Name(rank.second), second) << "n=" << n << " round=" << round;
            ASSERT_EQ(hits.Count(rank.best), counts[rank.best]);
        }
    }
}

TEST(HitTableTest, CountsTotalsAndBounds)
{
    HitTable hits{2};
    hits.Add(2);
    hits.Add(2);
    hits.Add(1);
    EXPECT_EQ(hits.Total(), 3u);
    EXPECT_EQ(hits.Count(1), 2u);
    hits.Reset();
    EXPECT_EQ(hits.Total(), 0u);
    EXPECT_EQ(hits.Count(1), 0u);
    // 0 and -1 fall below guide 1, and 3 lies past a two-guide table. Each is refused without
    // counting, as the total checked afterwards shows.
    for (const int32_t guide : {0, 3, -1}) {
        try {
            hits.Add(guide);
            FAIL() << guide;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Index bounds error, unknown read index.");
        }
    }
    EXPECT_EQ(hits.Total(), 0u);
}
