/*
 * Pins down the Split edge cases the header promises, Join's empty and single-element results, and
 * the control characters RemoveAllWhitespace drops.
 */
#include "rellix/files/StringUtilities.h"

#include <gtest/gtest.h>

using namespace Nuvora::BAM;
using Fields = std::vector<std::string>;

TEST(StringUtilitiesTest, SplitKeepsInnerAndLeadingEmptyFields)
{
    struct Case {
        std::string text;
        Fields expected;
    };
    // "a,," yields a and one empty field, because only the final delimiter is dropped.
    const Case cases[] = {
        {"", {}},          {"a", {"a"}},  {"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}}, {"a,", {"a"}}, {"a,,", {"a", ""}},  {",", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text, ','), c.expected) << c.text;
    // A tab delimiter behaves like a comma: the trailing tab adds no empty field.
    EXPECT_EQ(Split("a\tb\t", '\t'), (Fields{"a", "b"}));
}

TEST(StringUtilitiesTest, Join)
{
    EXPECT_EQ(Join({}, ','), "");
    EXPECT_EQ(Join({"a"}, ','), "a");
    EXPECT_EQ(Join({"a", "", "b"}, ','), "a,,b");
}

TEST(StringUtilitiesTest, RemoveAllWhitespace)
{
    EXPECT_EQ(RemoveAllWhitespace(" A C\tG\nT\r\v\f"), "ACGT");
    EXPECT_EQ(RemoveAllWhitespace(""), "");
}
