#include "rellix/header/BamHeader.h"

#include <gtest/gtest.h>
#include <htslib/hts.h>

#include <cstdlib>
#include <cstring>

#include "rellix/testing/Fixtures.h"
#include "rellix/testing/HtslibTestFiles.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

const std::string HtsVersion{hts_version()};

}  // namespace

TEST(BamHeaderTest, EmptyHeaderPrintsTheDefaultHdLine)
{
    const BamHeader header{""};
    EXPECT_TRUE(header.Empty());
    EXPECT_TRUE(BamHeader{}.Empty());
    EXPECT_EQ(header.ToSam(), "@HD\tVN:" + HtsVersion + "\tSO:unknown\tnv:3.0.7\n");
    EXPECT_EQ(BamHeader{"@CO\tx"}.Version(), "");
    EXPECT_FALSE(BamHeader{"@CO\tx"}.Empty());
}

TEST(BamHeaderTest, OutOfOrderHeaderPrintsInFixedOrder)
{
    const BamHeader header{
        "@CO\tfirst comment\n"
        "@PG\tID:p2\tPN:two\n"
        "@RG\tID:bb\tSM:b\n"
        "@SQ\tSN:chr2\tLN:20\n"
        "@PG\tID:p1\tPN:one\n"
        "@RG\tID:aa/1--2\tSM:a\n"
        "@RG\tID:bb/3--4\tSM:dropped\n"
        "@SQ\tSN:chr1\tLN:10\n"
        "@SQ\tSN:chr2\tLN:99\n"
        "@PG\tID:p2\tPN:replaced\n"
        "@XX\tignored\n"
        "@HD\tVN:1.6\tSO:coordinate\tnv:3.0.1\tGO:none\n"
        "@CO\tsecond comment\r"};
    EXPECT_EQ(header.ToSam(),
              "@HD\tVN:1.6\tSO:coordinate\tnv:3.0.1\n"
              "@SQ\tSN:chr2\tLN:20\n"
              "@SQ\tSN:chr1\tLN:10\n"
              "@RG\tID:aa/1--2\tPL:NUVORA\tDS:READTYPE=UNKNOWN\tSM:a\tPM:KAMBER\n"
              "@RG\tID:bb\tPL:NUVORA\tDS:READTYPE=UNKNOWN\tSM:b\tPM:KAMBER\n"
              "@PG\tID:p1\tPN:one\n"
              "@PG\tID:p2\tPN:replaced\n"
              "@CO\tfirst comment\n"
              "@CO\tsecond comment\r\n");
    EXPECT_EQ(header.NumSequences(), 2u);
    EXPECT_EQ(header.ReadGroupIds(), (std::vector<std::string>{"aa", "bb"}));
    EXPECT_EQ(header.ProgramIds(), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(BamHeader{header.ToSam()}.ToSam(), header.ToSam());
}

TEST(BamHeaderTest, HdAndCommentLineEdges)
{
    const BamHeader soOnly{"@HD\tSO:queryname\n"};
    EXPECT_EQ(soOnly.SortOrder(), "queryname");
    EXPECT_EQ(soOnly.Version(), HtsVersion);
    EXPECT_EQ(soOnly.NuvoraBamVersion(), "");
    EXPECT_EQ(BamHeader{"@HD\tVN:1.0\t\n"}.Version(), "1.0");
    EXPECT_THROW(BamHeader{"@HD\tVN:1.0\t\tSO:x\n"}, std::out_of_range);

    EXPECT_TRUE(BamHeader{"@CO\t\n"}.Comments().empty());
    EXPECT_EQ(BamHeader{"@CO\tx\n"}.Comments(), std::vector<std::string>{"x"});
    EXPECT_EQ(BamHeader{"@CO-text\n"}.Comments(), std::vector<std::string>{"text"});
}

TEST(BamHeaderTest, FormatVersionBelowTheMinimumFails)
{
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { BamHeader{"@HD\tVN:1.6\tnv:3.0.0\n"}; }),
              "[rellix] BAM header ERROR: invalid Nuvora BAM version number (3.0.0) is older "
              "than the minimum supported version (3.0.1)");
    EXPECT_EQ(BamHeader{"@HD\tnv:3.0.1\n"}.NuvoraBamVersion(), "3.0.1");
    EXPECT_THROW(BamHeader{"@HD\tnv:x\n"}, std::runtime_error);

    BamHeader header;
    EXPECT_THROW(header.SetNuvoraBamVersion("2.9"), std::runtime_error);
    EXPECT_EQ(header.NuvoraBamVersion(), "2.9");
}

TEST(BamHeaderTest, Lookups)
{
    const BamHeader header{
        "@SQ\tSN:chr1\tLN:10\n@SQ\tSN:chr2\tLN:020\n@RG\tID:abc\n@PG\tID:p\tPN:n\n"};
    EXPECT_TRUE(header.HasSequence("chr2"));
    EXPECT_EQ(header.SequenceId("chr2"), 1);
    EXPECT_EQ(header.SequenceName(1), "chr2");
    EXPECT_EQ(header.SequenceLength(1), "020");
    EXPECT_EQ(header.Sequence("chr1").Length(), "10");
    EXPECT_EQ(header.Sequence("nope"), SequenceRecord{});
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { header.SequenceId("nope"); }),
              "[rellix] BAM header ERROR: sequence name not found: nope");
    for (const int32_t id : {-1, 2}) EXPECT_THROW(header.Sequence(id), std::out_of_range) << id;
    EXPECT_THROW(header.SequenceName(-1), std::out_of_range);

    EXPECT_TRUE(header.HasReadGroup("abc/1--2"));
    EXPECT_EQ(header.ReadGroup("abc/1--2").Id(), "abc");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { header.ReadGroup("xyz/1--2"); }),
              "[rellix] BAM header ERROR: read group ID not found: xyz/1--2");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { header.ReadGroup(""); }),
              "[rellix] BAM header ERROR: read group ID not found: ");
    EXPECT_EQ(header.Program("p").Name(), "n");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { header.Program("q"); }),
              "[rellix] BAM header ERROR: program ID not found: q");
}

TEST(BamHeaderTest, SettersReplaceListsAndChain)
{
    BamHeader header{"@SQ\tSN:old\tLN:1\n@SQ\tSN:kept\tLN:2\n"};
    header
        .SetSequences(
            {SequenceRecord{"kept", "5"}, SequenceRecord{"new", "6"}, SequenceRecord{"new", "7"}})
        .SetReadGroups({ReadGroupRecord{"rg/1--1"}, ReadGroupRecord{"rg/2--2"}})
        .SetPrograms({ProgramRecord{"p"}, ProgramRecord{"p"}.SetName("last")})
        .SetComments({"c"})
        .AddComment("d");
    EXPECT_EQ(header.SequenceNames(), (std::vector<std::string>{"kept", "new"}));
    EXPECT_EQ(header.SequenceId("new"), 1);
    EXPECT_EQ(header.SequenceLength(0), "5");
    EXPECT_FALSE(header.HasSequence("old"));
    EXPECT_EQ(header.ReadGroups().at(0).Id(), "rg/1--1");
    EXPECT_EQ(header.Programs().at(0).Name(), "last");
    EXPECT_EQ(header.Comments(), (std::vector<std::string>{"c", "d"}));

    header.ClearSequences().ClearReadGroups().ClearPrograms().ClearComments();
    EXPECT_TRUE(header.Empty());
    EXPECT_FALSE(header.HasSequence("kept"));
}

TEST(BamHeaderTest, CopiesShareAndDeepCopiesDoNot)
{
    BamHeader original;
    BamHeader shared = original;
    const BamHeader deep = original.DeepCopy();
    shared.AddSequence(SequenceRecord{"chr1", "1"}).SetSortOrder("coordinate");
    EXPECT_EQ(original.NumSequences(), 1u);
    EXPECT_EQ(original.SortOrder(), "coordinate");
    EXPECT_EQ(deep.NumSequences(), 0u);

    BamHeader deep2 = original.DeepCopy();
    deep2.AddComment("only here");
    EXPECT_TRUE(original.Comments().empty());
    EXPECT_EQ(deep2.SequenceId("chr1"), 0);
}

TEST(BamHeaderHtslibTest, ConversionKeepsTextAndReferences)
{
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { FromHtslibHeader(nullptr); }),
              "[rellix] BAM header ERROR: null BAM header");

    const BamHeader header{
        "@HD\tVN:1.6\tSO:coordinate\n@SQ\tSN:a\tLN:10\tXX:x\n"
        "@SQ\tSN:b\tLN:20\n@RG\tID:r\n@PG\tID:p\n@CO\tc\n"};
    const std::shared_ptr<sam_hdr_t> converted = ToHtslibHeader(header);
    EXPECT_EQ(std::string(sam_hdr_str(converted.get())), header.ToSam());
    EXPECT_EQ(sam_hdr_nref(converted.get()), 2);
    EXPECT_STREQ(sam_hdr_tid2name(converted.get(), 1), "b");
    EXPECT_EQ(sam_hdr_tid2len(converted.get(), 1), 20);

    const BamHeader back = FromHtslibHeader(converted.get());
    EXPECT_EQ(back.ToSam(), header.ToSam());
    EXPECT_EQ(FromHtslibHeader(SamHeaderPtr{sam_hdr_init()}.get()).ToSam(), BamHeader{}.ToSam());
}

TEST(BamHeaderHtslibTest, HeadersHtslibCannotTakeAreErrors)
{
    // A length is optional to us but required by htslib.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] {
                  ToHtslibHeader(BamHeader{}.AddSequence(SequenceRecord{"a", ""}));
              }),
              "[rellix] BAM header ERROR: htslib could not parse the header");

    // Text that names fewer references than the binary list holds.
    SamHeaderPtr mismatched{sam_hdr_init()};
    const std::string text{"@SQ\tSN:a\tLN:1\n@SQ\tSN:a\tLN:1\n"};
    mismatched->n_targets = 2;
    mismatched->target_len = static_cast<uint32_t*>(std::calloc(2, sizeof(uint32_t)));
    mismatched->target_name = static_cast<char**>(std::calloc(2, sizeof(char*)));
    mismatched->target_name[0] = strdup("a");
    mismatched->target_name[1] = strdup("a");
    mismatched->target_len[0] = mismatched->target_len[1] = 1;
    mismatched->text = strdup(text.c_str());
    mismatched->l_text = text.size();
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FromHtslibHeader(mismatched.get()); }),
              "[rellix] BAM header ERROR: number of @SQ lines (1) differs from number of "
              "reference sequences (2)");
}

TEST(BamHeaderHtslibTest, HeadersOfHtslibTestBamsWriteBackAsPrinted)
{
    if (!HaveHtslibTestFiles()) GTEST_SKIP() << "htslib-test not installed";
    if (std::system("command -v samtools > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "samtools not installed";

    const TempDirectory dir;
    size_t files = 0;
    for (const std::string& file : HtslibTestBams()) {
        const SamHeaderPtr input = ReadSamHeader(file);
        const BamHeader header = FromHtslibHeader(input.get());
        EXPECT_EQ(static_cast<int>(header.NumSequences()), sam_hdr_nref(input.get())) << file;
        if (file.ends_with("/no_hdr_sq_1.bam")) {
            EXPECT_EQ(header.NumSequences(), 5u);
        }

        const std::string written = dir.File("written.bam");
        {
            const SamFilePtr out{sam_open(written.c_str(), "wb")};
            ASSERT_TRUE(out) << written;
            ASSERT_EQ(sam_hdr_write(out.get(), ToHtslibHeader(header).get()), 0) << file;
        }
        const std::string printed = dir.File("printed.sam");
        RunCommand("samtools view -H --no-PG '" + written + "' > '" + printed + "'");
        EXPECT_EQ(ReadFile(printed), header.ToSam()) << file;
        ++files;
    }
    EXPECT_GE(files, 4u);
}
