/*
 * Checks ChunkedVector with a chunk size of 4, so 11 elements span three chunks, the last of them
 * holding 3.
 */
#include "tessel/ChunkedVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Nuvora {
namespace Tessel {
namespace {

TEST(ChunkedVector, ElementsStayInPlaceAsItGrows)
{
    // std::unique_ptr cannot be copied, so these calls compiling and working shows that no element
    // is ever copied.
    ChunkedVector<std::unique_ptr<int>, 4> values;
    EXPECT_TRUE(values.empty());
    std::vector<const std::unique_ptr<int>*> addresses;
    for (int i = 0; i < 11; ++i) {
        addresses.push_back(&values.emplace_back(std::make_unique<int>(i)));
    }
    ASSERT_EQ(values.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        // An address taken at insertion still holds after later growth, because each chunk
        // reserves room for 4 and never relocates.
        EXPECT_EQ(&values[i], addresses[i]);
        EXPECT_EQ(*values[i], i);
    }
    int expected = 0;
    for (const std::unique_ptr<int>& value : values) EXPECT_EQ(*value, expected++);
    EXPECT_EQ(expected, 11);
    EXPECT_EQ(*values.front(), 0);
    EXPECT_EQ(*values.back(), 10);
}

TEST(ChunkedVector, EraseIfKeepsTheOrderOfTheRest)
{
    ChunkedVector<int, 4> values;
    for (int i = 0; i < 11; ++i) values.emplace_back(i);
    // Removing 0, 3, 6 and 9 leaves seven elements, which need only two chunks, so the third is
    // freed.
    values.EraseIf([](int value) { return value % 3 == 0; });
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()),
              (std::vector<int>{1, 2, 4, 5, 7, 8, 10}));
    values.emplace_back(11);  // fills the partly used last chunk
    // At size 8, 8 % 4 is 0, so 12 opens a new third chunk.
    values.emplace_back(12);
    EXPECT_EQ(values.size(), 9u);
    EXPECT_EQ(values[8], 12);
    // Removing everything drops every chunk; the next emplace_back at size 0 opens a fresh one.
    values.EraseIf([](int) { return true; });
    EXPECT_TRUE(values.empty());
    values.emplace_back(5);
    EXPECT_EQ(values[0], 5);
}

}  // namespace
}  // namespace Tessel
}  // namespace Nuvora
