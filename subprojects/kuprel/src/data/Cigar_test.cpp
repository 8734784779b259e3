/*
 * Tests Cigar text parsing and printing, ReferenceLength, and the errors for malformed or
 * oversized lengths. The one 'M' case that needs the check switched off runs in a child process,
 * so the rest of the binary keeps the check on.
 */
#include "data/Cigar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace Nuvora::Data;

namespace {

using T = CigarOperationType;

}  // namespace

TEST(CigarTest, ParsesPrintsAndMeasures)
{
    const Cigar empty("");
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.ToStdString(), "");
    EXPECT_EQ(empty.ReferenceLength(), 0u);

    const Cigar cigar = Cigar::FromStdString("10=5X2I3D");
    const Cigar expected{
        {T::SEQUENCE_MATCH, 10}, {T::SEQUENCE_MISMATCH, 5}, {T::INSERTION, 2}, {T::DELETION, 3}};
    EXPECT_EQ(cigar, expected);
    EXPECT_EQ(cigar.ToStdString(), "10=5X2I3D");
    // Reference length sums =, X and D but not I: 10 + 5 + 3 = 18.
    EXPECT_EQ(cigar.ReferenceLength(), 18u);

    EXPECT_EQ(Cigar(std::string("5S3H")).ReferenceLength(), 0u);
    // N consumes reference: 3 + 2 + 4 + 1 = 10. S and H in the line above add nothing.
    EXPECT_EQ(Cigar::FromStdString(std::string("3=2D4N1X")).ReferenceLength(), 10u);
    // A trailing length with no operation letter is dropped, leaving only 10=.
    EXPECT_EQ(Cigar("10=5"), (Cigar{{T::SEQUENCE_MATCH, 10}}));

    std::ostringstream os;
    os << Cigar("2=1X");
    EXPECT_EQ(os.str(), "Cigar(2=1X)");
}

TEST(CigarTest, UnknownCharactersBecomeUnknownOperations)
{
    for (const char* text : {"10m", "10B"}) {
        const Cigar cigar(text);
        ASSERT_EQ(cigar.size(), 1u) << text;
        EXPECT_EQ(cigar[0].Type(), T::UNKNOWN_OP);
        EXPECT_EQ(cigar[0].Length(), 10u);
        // Both lower-case m and B parse to UNKNOWN_OP with the length kept, and print as '?'.
        EXPECT_EQ(cigar.ToStdString(), "10?");
    }
}

TEST(CigarTest, BadLengthsAreRefused)
{
    EXPECT_THROW(Cigar("=5"), std::invalid_argument);
    EXPECT_THROW(Cigar("10=X"), std::invalid_argument);
    EXPECT_THROW(Cigar("10M"), std::runtime_error);
    // Lengths beyond 32 bits are errors, never wrapped to a short length.
    EXPECT_THROW(Cigar("4294967296="), std::out_of_range);
    EXPECT_THROW(Cigar("99999999999999999999="), std::out_of_range);
    // 4294967295, the largest uint32_t, still parses.
    EXPECT_EQ(Cigar("4294967295=")[0].Length(), 4294967295u);
}

// The check can only be switched off for the whole process, so this runs in a
// child process.
TEST(CigarTest, MatchParsesOnceTheCheckIsOff)
{
    // The threadsafe style re-runs the test binary for the child, so DisableMatchCheck affects
    // only that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CigarOperation::DisableMatchCheck();
            const Cigar cigar("10M");
            const bool ok = cigar.size() == 1 &&
                            cigar[0] == CigarOperation(T::ALIGNMENT_MATCH, 10) &&
                            cigar.ToStdString() == "10M";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
