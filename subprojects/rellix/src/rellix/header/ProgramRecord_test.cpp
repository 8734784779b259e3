/*
 * Tests that @PG lines parse into a ProgramRecord and print back in its fixed field order. Also
 * covers the edge cases of the positional field split and checks that the @PG lines of htslib's
 * test BAMs round-trip.
 */
#include "rellix/header/ProgramRecord.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "rellix/testing/HtslibTestFiles.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

TEST(ProgramRecordTest, ParsesAndPrintsInFixedFieldOrder)
{
    const ProgramRecord record =
        ProgramRecord::FromSam("@PG\tCL:tool -x\tb1:y\tPP:p0\tDS:d\tVN:1.2\tPN:tool\tID:p1\tB2:z");
    EXPECT_EQ(record.Id(), "p1");
    EXPECT_EQ(record.CommandLine(), "tool -x");
    EXPECT_EQ(record.PreviousProgramId(), "p0");
    // Standard tags are reordered to ID, PN, VN, DS, PP, CL, and custom tags follow in sorted
    // order, uppercase "B2" before lowercase "b1".
    EXPECT_EQ(record.ToSam(), "@PG\tID:p1\tPN:tool\tVN:1.2\tDS:d\tPP:p0\tCL:tool -x\tB2:z\tb1:y");

    const std::string line{"@PG\tID:a\tPN:b\tzz:c"};
    EXPECT_EQ(ProgramRecord::FromSam(line).ToSam(), line);
    EXPECT_EQ(ProgramRecord::ToSam(ProgramRecord{"p"}.SetName("n")), "@PG\tID:p\tPN:n");
}

TEST(ProgramRecordTest, EdgesOfTheLineForm)
{
    // Nothing after the prefix gives no fields at all, yet ID is still printed.
    EXPECT_EQ(ProgramRecord::FromSam("@PG\t").ToSam(), "@PG\tID:");
    EXPECT_FALSE(ProgramRecord::FromSam("@PG\tPN:x").IsValid());
    EXPECT_TRUE(ProgramRecord{}.SetId("x").IsValid());
    // A three-character field yields an empty value, since substr(3) at the very end of a string
    // is allowed.
    EXPECT_EQ(ProgramRecord::FromSam("@PG\tIDx").Id(), "");
    // The separator is not checked, so the third character is simply dropped.
    EXPECT_EQ(ProgramRecord::FromSam("@PG\tIDabc").Id(), "bc");
    EXPECT_EQ(ProgramRecord::FromSam("@PG\tID:a\tID:b\t").Id(), "b");
    // Each line throws from substr: "@P" is shorter than four characters, the doubled tab gives an
    // empty field, and "I" is shorter than three.
    for (const std::string line : {"@P", "@PG\tID:a\t\tPN:b", "@PG\tI"})
        EXPECT_THROW(ProgramRecord::FromSam(line), std::out_of_range) << line;
}

TEST(ProgramRecordTest, LinesOfHtslibTestBamsRoundTrip)
{
    // The test is skipped, not failed, when the htslib test data is absent.
    if (!HaveHtslibTestFiles()) GTEST_SKIP() << "htslib-test not installed";
    size_t lines = 0;
    for (const std::string& file : HtslibTestBams()) {
        for (const std::string& line : SamHeaderLines(file)) {
            if (!line.starts_with("@PG")) continue;
            EXPECT_EQ(ProgramRecord::FromSam(line).ToSam(), line) << file;
            ++lines;
        }
    }
    // Keeps the loop from passing vacuously when no file has a @PG line.
    EXPECT_GT(lines, 0u);
}
