/*
 * Tests SequenceRecord parsing, printing, validity and equality. When the htslib test BAMs are
 * installed, it also round-trips each of their @SQ lines.
 */
#include "rellix/header/SequenceRecord.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "rellix/testing/HtslibTestFiles.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

TEST(SequenceRecordTest, ParsesAndPrintsInFixedFieldOrder)
{
    // Fields arrive in reverse order, with a custom tag first, an empty custom tag, and a trailing
    // tab that yields no field.
    const SequenceRecord record =
        SequenceRecord::FromSam("@SQ\tzz:z\tUR:u\tSP:s\tM5:abc\tAS:a\tLN:0100\tSN:chr1\tBB:\t");
    EXPECT_EQ(record.Name(), "chr1");
    // The leading zero survives because the length is never converted.
    EXPECT_EQ(record.Length(), "0100");
    EXPECT_EQ(record.Checksum(), "abc");
    EXPECT_EQ(record.CustomTags(), (std::map<std::string, std::string>{{"BB", ""}, {"zz", "z"}}));
    EXPECT_EQ(record.ToSam(), "@SQ\tSN:chr1\tLN:0100\tAS:a\tM5:abc\tSP:s\tUR:u\tBB:\tzz:z");

    const std::string line{"@SQ\tSN:chr1\tLN:1000\tM5:abc"};
    EXPECT_EQ(SequenceRecord::FromSam(line).ToSam(), line);
    EXPECT_EQ(SequenceRecord::ToSam(SequenceRecord{"chr1", "1000"}), "@SQ\tSN:chr1\tLN:1000");
    EXPECT_EQ(SequenceRecord::FromSam("@SQ\t").ToSam(), "@SQ\tSN:");
    // The third character of a field is skipped rather than checked. So "SNx" sets an empty name,
    // which "SNabc" then replaces with "bc", and the later LN wins.
    EXPECT_EQ(SequenceRecord::FromSam("@SQ\tSNx\tSNabc\tLN:1\tLN:2").ToSam(), "@SQ\tSN:bc\tLN:2");
}

TEST(SequenceRecordTest, ShortLinesAndFieldsFail)
{
    // "@SQ" has only three characters, the doubled tab makes an empty field, and "LN" is two
    // characters.
    for (const std::string line : {"@SQ", "@SQ\tSN:a\t\tLN:1", "@SQ\tSN:a\tLN"})
        EXPECT_THROW(SequenceRecord::FromSam(line), std::out_of_range) << line;
}

TEST(SequenceRecordTest, IsValidReadsTheLengthAsStrtolDoes)
{
    // "" and "ten" read as 0 and pass; the 23-digit text saturates and fails.
    const std::vector<std::pair<std::string, bool>> cases{
        {"2147483647", true}, {"2147483648", false}, {"-1", false},
        {"", true},           {"ten", true},         {"99999999999999999999999", false},
    };
    for (const auto& [length, valid] : cases)
        EXPECT_EQ(SequenceRecord("chr1", length).IsValid(), valid) << length;
    EXPECT_FALSE(SequenceRecord("", "10").IsValid());
}

TEST(SequenceRecordTest, EqualityComparesEveryFieldAndCustomTag)
{
    const SequenceRecord a = SequenceRecord::FromSam("@SQ\tSN:c\tLN:5\tXX:1\tM5:m");
    // Field order on the line does not matter, since equality compares the parsed fields.
    EXPECT_EQ(a, SequenceRecord::FromSam("@SQ\tM5:m\tXX:1\tLN:5\tSN:c"));
    EXPECT_NE(a, SequenceRecord::FromSam("@SQ\tSN:c\tLN:5\tXX:2\tM5:m"));
    // The copy is changed, not a, so only the species differs.
    EXPECT_NE(a, SequenceRecord{a}.SetSpecies("s"));
}

TEST(SequenceRecordTest, LinesOfHtslibTestBamsRoundTrip)
{
    if (!HaveHtslibTestFiles()) GTEST_SKIP() << "htslib-test not installed";
    size_t lines = 0;
    for (const std::string& file : HtslibTestBams()) {
        for (const std::string& line : SamHeaderLines(file)) {
            if (!line.starts_with("@SQ")) continue;
            EXPECT_EQ(SequenceRecord::FromSam(line).ToSam(), line) << file;
            ++lines;
        }
    }
    // Keeps the test from passing when no file yields @SQ lines.
    EXPECT_GT(lines, 10u);
}
