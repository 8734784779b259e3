/*
 * Tests ControlKit: parsing of the packed "CustomSequence" text, malformed piece counts,
 * whole-text writes, cache refresh after edits made by other paths or by copies, and the part
 * number with the four sequence children.
 */
#include "rellix/dataset/ControlKit.h"

#include <gtest/gtest.h>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ErrorOf;

namespace {

const std::string Malformed = "[rellix] run metadata ERROR: malformatted CustomSequence node";

// The custom sequence text, with literal backslash-n separators.
std::string CustomText(const std::string& left, const std::string& right, const std::string& custom)
{
    // Raw strings keep each backslash-n as the two separator characters.
    return R"(>left_adapter\n)" + left + R"(\n>right_adapter\n)" + right +
           R"(\n>custom_sequence\n)" + custom;
}

}  // namespace

TEST(ControlKitTest, CustomSequenceTextParses)
{
    ControlKit kit;
    kit.SetChildText("CustomSequence", CustomText("AAAA", "CCCC", "GGGG"));
    EXPECT_EQ(kit.LeftAdapter(), "AAAA");
    EXPECT_EQ(kit.RightAdapter(), "CCCC");
    EXPECT_EQ(kit.CustomSequence(), "GGGG");
    EXPECT_TRUE(kit.HasLeftAdapter());

    // The odd pieces are not examined; empty pieces are pieces.
    kit.SetChildText("CustomSequence", R"(a\nL\nb\n\nc\nC)");
    EXPECT_EQ(kit.LeftAdapter(), "L");
    EXPECT_FALSE(kit.HasRightAdapter());
    EXPECT_EQ(kit.CustomSequence(), "C");
}

TEST(ControlKitTest, FiveOrSevenPiecesAreMalformed)
{
    // The first text's non-raw "\n" is a real line break, leaving four separators and five pieces.
    // The second text adds a trailing separator for seven pieces. The empty text is a single
    // piece.
    const std::string texts[] = {
        ">left_adapter\nAAAA" + std::string{R"(\n>right_adapter\nCCCC\n>custom_sequence\nGGGG)"},
        CustomText("AAAA", "CCCC", "GGGG") + R"(\n)",
        "",
    };
    for (const std::string& text : texts) {
        ControlKit kit;
        kit.SetChildText("CustomSequence", text);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { kit.LeftAdapter(); }), Malformed) << text;
        // A writer throws as well, and the text is left untouched.
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { kit.CustomSequence("T"); }), Malformed);
        EXPECT_EQ(kit.ChildText("CustomSequence"), text);  // unchanged
    }
}

TEST(ControlKitTest, WritingBuildsTheWholeText)
{
    ControlKit kit;
    EXPECT_EQ(kit.LeftAdapter(), "");
    EXPECT_FALSE(kit.HasLeftAdapter());
    EXPECT_EQ(kit.ChildCount(), 0u);

    kit.RightAdapter("TTT");
    ASSERT_EQ(kit.ChildCount(), 1u);
    // The child appended by a writer has no schema namespace.
    EXPECT_EQ(kit.ChildAt(0).Namespace(), SchemaNamespace::NONE);
    EXPECT_EQ(kit.ChildAt(0).Text(), CustomText("", "TTT", ""));

    kit.LeftAdapter("A").CustomSequence("G");
    EXPECT_EQ(kit.ChildAt(0).Text(), CustomText("A", "TTT", "G"));
    EXPECT_EQ(kit.ChildCount(), 1u);
}

TEST(ControlKitTest, AnEditOfTheTextInvalidatesTheCache)
{
    ControlKit kit;
    kit.SetChildText("CustomSequence", CustomText("AAAA", "CCCC", "GGGG"));
    EXPECT_EQ(kit.LeftAdapter(), "AAAA");  // cached

    kit.SetChildText("CustomSequence", CustomText("TTTT", "CCCC", "GGGG"));
    EXPECT_EQ(kit.LeftAdapter(), "TTTT");

    // A writer keeps the edited parts it does not change.
    kit.ChildText("CustomSequence") = CustomText("TTTT", "AAAA", "GGGG");
    kit.CustomSequence("N");
    EXPECT_EQ(kit.ChildText("CustomSequence"), CustomText("TTTT", "AAAA", "N"));

    // A copy shares the child; an edit through either is seen by both.
    ControlKit copy = kit;
    copy.ChildAt(0).Text() = CustomText("1", "2", "3");
    EXPECT_EQ(kit.LeftAdapter(), "1");
    EXPECT_EQ(copy.RightAdapter(), "2");

    kit.ChildAt(0).Text() = "broken";
    EXPECT_THROW(kit.LeftAdapter(), std::runtime_error);

    // With the child gone, reads are empty again and the cache is dropped.
    kit.Children().clear();
    EXPECT_EQ(kit.LeftAdapter(), "");
}

TEST(ControlKitTest, PartNumberAndSequences)
{
    ControlKit kit;
    EXPECT_FALSE(kit.HasPartNumber());
    // The const read does not append; the mutable PartNumber() with no argument does.
    EXPECT_EQ(std::as_const(kit).PartNumber(), "");
    EXPECT_FALSE(kit.HasPartNumber());
    kit.PartNumber();
    EXPECT_TRUE(kit.HasPartNumber());
    kit.PartNumber("NC-0310").LeftAdaptorSequence("ACGT").RightPrimerSequence("TT");
    EXPECT_EQ(std::as_const(kit).PartNumber(), "NC-0310");

    EXPECT_TRUE(kit.HasLeftAdaptorSequence());
    EXPECT_EQ(kit.LeftAdaptorSequence(), "ACGT");
    EXPECT_FALSE(kit.HasLeftPrimerSequence());
    EXPECT_EQ(kit.LeftPrimerSequence(), "");
    EXPECT_FALSE(kit.HasRightAdaptorSequence());
    EXPECT_EQ(kit.RightPrimerSequence(), "TT");
    kit.LeftPrimerSequence("G").RightAdaptorSequence("C");
    EXPECT_EQ(kit.LeftPrimerSequence(), "G");
    EXPECT_EQ(kit.RightAdaptorSequence(), "C");
    // Four children, one for each sequence set; the part number is not counted among the children.
    EXPECT_EQ(kit.ChildCount(), 4u);
}
