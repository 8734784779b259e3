/*
 * Checks the set's order, duplicate and erase rules, and that copies and moves keep the ids,
 * through the Ids helper that copies the contents into a vector.
 */
#include "tessel/LinkSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace Nuvora {
namespace Tessel {
namespace {

std::vector<uint64_t> Ids(const LinkSet& set)
{
    return {set.begin(), set.end()};
}

TEST(LinkSet, KeepsFirstInsertionOrderWithoutDuplicates)
{
    LinkSet set;
    EXPECT_TRUE(set.empty());
    set.Insert(7);
    set.Insert(7);
    EXPECT_EQ(Ids(set), (std::vector<uint64_t>{7}));
    // 7 and the second 3 are already present, so only 3, 9 and 1 are appended, giving 7, 3, 9, 1.
    for (const uint64_t id : {3, 9, 7, 1, 3}) set.Insert(id);
    EXPECT_EQ(Ids(set), (std::vector<uint64_t>{7, 3, 9, 1}));
    EXPECT_TRUE(set.Contains(9));
    EXPECT_FALSE(set.Contains(2));
    EXPECT_EQ(set.front(), 7u);

    set.Erase(3);
    set.EraseIf([](uint64_t id) { return id > 8; });
    EXPECT_EQ(Ids(set), (std::vector<uint64_t>{7, 1}));
    set.Erase(42);
    EXPECT_EQ(set.size(), 2u);
}

TEST(LinkSet, CopiesAndMovesInlineAndAllocatedSets)
{
    // Counts 0 and 1 stay in the inline word; 2 fills a heap array of capacity 2, and 5 grows it
    // through 2, 4 and 8, so each storage case is copied and moved.
    for (const size_t count : {0u, 1u, 2u, 5u}) {
        LinkSet set;
        std::vector<uint64_t> ids;
        for (uint64_t id = 1; id <= count; ++id) {
            set.Insert(id * 10);
            ids.push_back(id * 10);
        }
        LinkSet copy = set;
        EXPECT_EQ(Ids(copy), ids);
        LinkSet moved = std::move(copy);
        EXPECT_EQ(Ids(moved), ids);
        EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from set is empty
        LinkSet assigned;
        assigned.Insert(99);
        assigned.Insert(98);
        assigned = moved;
        EXPECT_EQ(Ids(assigned), ids);
        assigned = std::move(moved);
        EXPECT_EQ(Ids(assigned), ids);
        assigned.Insert(1000);
        EXPECT_EQ(assigned.size(), count + 1);
        EXPECT_EQ(Ids(set), ids);
    }
}

}  // namespace
}  // namespace Tessel
}  // namespace Nuvora
