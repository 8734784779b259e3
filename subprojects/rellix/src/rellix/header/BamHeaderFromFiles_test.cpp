/*
 * Checks the header constructor that takes BAM file names. Files are written to a temporary
 * directory and merged in list order. The test also checks the errors for an empty list, for a
 * file that cannot be opened, and for files whose sort orders differ.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "rellix/header/BamHeader.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

TEST(BamHeaderFromFilesTest, MergesTheHeadersOfTheFilesInOrder)
{
    const TempDirectory dir;
    const std::string first = WriteAlignmentFile(
        dir, "a.bam",
        "@HD\tVN:1.6\tSO:unknown\tnv:3.0.7\n@SQ\tSN:chr1\tLN:10\n@RG\tID:aa\n@CO\tone\n");
    const std::string second = WriteAlignmentFile(
        dir, "b.bam",
        "@HD\tVN:1.6\tSO:unknown\tnv:3.0.7\n@SQ\tSN:chr9\tLN:20\n@RG\tID:aa\tSM:x\n"
        "@RG\tID:bb\n@CO\ttwo\n");

    const BamHeader merged{std::vector<std::string>{first, second}};
    EXPECT_TRUE(merged.HasReadGroup("aa"));
    EXPECT_TRUE(merged.HasReadGroup("bb"));
    EXPECT_EQ(merged.ReadGroup("aa").Sample(), "");  // the first file's read group stays
    EXPECT_EQ(merged.Comments(), (std::vector<std::string>{"one", "two"}));
    // Only chr1 remains. A merge keeps the first header's sequence list, and with SO unknown the
    // @SQ lists are not compared, so chr9 neither blocks the merge nor gets added.
    EXPECT_EQ(merged.Sequences().size(), 1u);

    EXPECT_EQ(ErrorOf<std::runtime_error>([] { BamHeader{std::vector<std::string>{}}; }),
              "[rellix] BAM header merging ERROR: no input filenames provided");
    // The first file opens and the second does not. The check uses find, so the message only has
    // to contain the open error followed by the file on its own line.
    EXPECT_NE(
        ErrorOf<std::runtime_error>([&] {
            BamHeader{std::vector<std::string>{first, dir.File("missing.bam")}};
        }).find("[rellix] BAM file ERROR: could not open:\n  file: " + dir.File("missing.bam")),
        std::string::npos);
}

TEST(BamHeaderFromFilesTest, IncompatibleFilesFailToMerge)
{
    const TempDirectory dir;
    const std::string first =
        WriteAlignmentFile(dir, "a.bam", "@HD\tVN:1.6\tSO:coordinate\tnv:3.0.7\n");
    const std::string second =
        WriteAlignmentFile(dir, "b.bam", "@HD\tVN:1.6\tSO:queryname\tnv:3.0.7\n");
    // A differing SO is the only failed check, so the message has exactly one indented line, ended
    // by a newline.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] {
                  BamHeader{std::vector<std::string>{first, second}};
              }),
              "[rellix] BAM header ERROR: could not merge headers:\n"
              "  mismatched sort orders (@HD:SO) : (coordinate, queryname)\n");
}
