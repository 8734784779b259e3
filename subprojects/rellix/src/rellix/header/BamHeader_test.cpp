/*
 * Exercises BamHeader from SAM text to printed text: parsing with its keep, drop and replace
 * rules, the fixed print order, lookups and their errors, chained setters, shared handles against
 * DeepCopy, conversion to and from htslib headers, and merging through operator+=, operator+ and
 * the header-list constructor. Most tests build headers from literal SAM text, or from the Header
 * helper, and compare ToSam output or accessor results. Error cases compare the message text that
 * ErrorOf returns for the thrown type. The round trip over htslib's test BAMs is skipped when
 * those files or samtools are absent.
 */
#include "rellix/header/BamHeader.h"

#include <gtest/gtest.h>
#include <htslib/hts.h>

#include <cstring>

#include "rellix/testing/Fixtures.h"
#include "rellix/testing/HtslibTestFiles.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

// An empty VN prints the linked htslib's version, so expected texts are built from hts_version()
// rather than from a fixed number.
const std::string HtsVersion{hts_version()};

}  // namespace

TEST(BamHeaderTest, EmptyHeaderPrintsTheDefaultHdLine)
{
    const BamHeader header{""};
    EXPECT_TRUE(header.Empty());
    EXPECT_TRUE(BamHeader{}.Empty());
    // Each empty @HD value falls back when printed: VN to the htslib version, SO to unknown and nv
    // to 3.0.7, the current format version.
    EXPECT_EQ(header.ToSam(), "@HD\tVN:" + HtsVersion + "\tSO:unknown\tnv:3.0.7\n");
    // A header made of a comment alone has no @HD line, so VN stays empty. Empty() still reports
    // false because it counts comments.
    EXPECT_EQ(BamHeader{"@CO\tx"}.Version(), "");
    EXPECT_FALSE(BamHeader{"@CO\tx"}.Empty());
}

TEST(BamHeaderTest, OutOfOrderHeaderPrintsInFixedOrder)
{
    // The lines come in mixed order and include duplicates, so the test shows both the fixed print
    // order and the per-kind duplicate rules.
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
    // Trace: chr2 keeps LN 20 because the later chr2 line is dropped. bb/3--4 has base ID bb,
    // which is already held, so SM:dropped never prints. The second p2 line replaces the first.
    // @XX and the GO tag vanish, and the \r stays inside the last comment.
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
    // Read groups are listed by base ID, so aa/1--2 appears as aa.
    EXPECT_EQ(header.ReadGroupIds(), (std::vector<std::string>{"aa", "bb"}));
    EXPECT_EQ(header.ProgramIds(), (std::vector<std::string>{"p1", "p2"}));
    // Parsing the printed text again reproduces it, so ToSam output is stable under a second
    // round.
    EXPECT_EQ(BamHeader{header.ToSam()}.ToSam(), header.ToSam());
}

TEST(BamHeaderTest, HdAndCommentLineEdges)
{
    // With an @HD line present but no VN, Version() gives the htslib version, unlike the @CO-only
    // header above. nv gets no such value and stays empty.
    const BamHeader soOnly{"@HD\tSO:queryname\n"};
    EXPECT_EQ(soOnly.SortOrder(), "queryname");
    EXPECT_EQ(soOnly.Version(), HtsVersion);
    EXPECT_EQ(soOnly.NuvoraBamVersion(), "");
    // A trailing tab after the last field is accepted.
    EXPECT_EQ(BamHeader{"@HD\tVN:1.0\t\n"}.Version(), "1.0");
    // An empty field between two tabs throws std::out_of_range.
    EXPECT_THROW(BamHeader{"@HD\tVN:1.0\t\tSO:x\n"}, std::out_of_range);

    // "@CO\t" is only four characters, so the line is ignored. "@CO-text" keeps what follows the
    // first four characters, whatever the fourth one is.
    EXPECT_TRUE(BamHeader{"@CO\t\n"}.Comments().empty());
    EXPECT_EQ(BamHeader{"@CO\tx\n"}.Comments(), std::vector<std::string>{"x"});
    EXPECT_EQ(BamHeader{"@CO-text\n"}.Comments(), std::vector<std::string>{"text"});
}

TEST(BamHeaderTest, FormatVersionBelowTheMinimumFails)
{
    // 3.0.1 is the minimum: 3.0.0 is rejected while parsing, and the minimum itself is accepted.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { BamHeader{"@HD\tVN:1.6\tnv:3.0.0\n"}; }),
              "[rellix] BAM header ERROR: invalid Nuvora BAM version number (3.0.0) is older "
              "than the minimum supported version (3.0.1)");
    EXPECT_EQ(BamHeader{"@HD\tnv:3.0.1\n"}.NuvoraBamVersion(), "3.0.1");
    EXPECT_THROW(BamHeader{"@HD\tnv:x\n"}, std::runtime_error);

    BamHeader header;
    // The setter stores "2.9" before throwing, so the rejected text is still readable afterwards.
    EXPECT_THROW(header.SetNuvoraBamVersion("2.9"), std::runtime_error);
    EXPECT_EQ(header.NuvoraBamVersion(), "2.9");
}

TEST(BamHeaderTest, Lookups)
{
    // chr2's length is written as 020 to show that LN comes back as the same text, not as a
    // number.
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
    // Both ends of the range are checked: -1, and 2 in a list of two sequences.
    for (const int32_t id : {-1, 2}) EXPECT_THROW(header.Sequence(id), std::out_of_range) << id;
    EXPECT_THROW(header.SequenceName(-1), std::out_of_range);

    // The argument is reduced to its base ID, so abc/1--2 finds abc. The not-found message,
    // however, keeps the ID exactly as given.
    EXPECT_TRUE(header.HasReadGroup("abc/1--2"));
    EXPECT_EQ(header.ReadGroup("abc/1--2").Id(), "abc");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { header.ReadGroup("xyz/1--2"); }),
              "[rellix] BAM header ERROR: read group ID not found: xyz/1--2");
    // An empty ID finds nothing, and the message ends right after the colon and space.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { header.ReadGroup(""); }),
              "[rellix] BAM header ERROR: read group ID not found: ");
    EXPECT_EQ(header.Program("p").Name(), "n");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { header.Program("q"); }),
              "[rellix] BAM header ERROR: program ID not found: q");
}

TEST(BamHeaderTest, SettersReplaceListsAndChain)
{
    BamHeader header{"@SQ\tSN:old\tLN:1\n@SQ\tSN:kept\tLN:2\n"};
    // The Set* calls replace whole lists but keep the add rules. The second "new" is dropped,
    // rg/2--2 shares the base ID rg and is dropped, and the second p replaces the first, so its
    // name is "last".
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

    // No @HD line was ever parsed, so clearing all four lists makes the header Empty again.
    header.ClearSequences().ClearReadGroups().ClearPrograms().ClearComments();
    EXPECT_TRUE(header.Empty());
    EXPECT_FALSE(header.HasSequence("kept"));
}

TEST(BamHeaderTest, CopiesShareAndDeepCopiesDoNot)
{
    BamHeader original;
    // Copying shares the data, so changes made through shared are seen through original. deep was
    // copied before the change and stays empty.
    BamHeader shared = original;
    const BamHeader deep = original.DeepCopy();
    shared.AddSequence(SequenceRecord{"chr1", "1"}).SetSortOrder("coordinate");
    EXPECT_EQ(original.NumSequences(), 1u);
    EXPECT_EQ(original.SortOrder(), "coordinate");
    EXPECT_EQ(deep.NumSequences(), 0u);

    // A deep copy taken after the change carries the sequence lookup as well, so chr1 is found at
    // 0. Comments added to it do not reach the original.
    BamHeader deep2 = original.DeepCopy();
    deep2.AddComment("only here");
    EXPECT_TRUE(original.Comments().empty());
    EXPECT_EQ(deep2.SequenceId("chr1"), 0);
}

TEST(BamHeaderHtslibTest, ConversionKeepsTextAndReferences)
{
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { FromHtslibHeader(nullptr); }),
              "[rellix] BAM header ERROR: null BAM header");

    // The whole text is compared after the round trip, so the extra XX tag on @SQ a must survive
    // both conversions.
    const BamHeader header{
        "@HD\tVN:1.6\tSO:coordinate\n@SQ\tSN:a\tLN:10\tXX:x\n"
        "@SQ\tSN:b\tLN:20\n@RG\tID:r\n@PG\tID:p\n@CO\tc\n"};
    const std::shared_ptr<sam_hdr_t> converted = ToHtslibHeader(header);
    EXPECT_EQ(std::string(sam_hdr_str(converted.get())), header.ToSam());
    // The converted header's binary reference list comes from the @SQ lines: two entries, with b
    // at index 1 and length 20.
    EXPECT_EQ(sam_hdr_nref(converted.get()), 2);
    EXPECT_STREQ(sam_hdr_tid2name(converted.get(), 1), "b");
    EXPECT_EQ(sam_hdr_tid2len(converted.get(), 1), 20);

    const BamHeader back = FromHtslibHeader(converted.get());
    EXPECT_EQ(back.ToSam(), header.ToSam());
    // A freshly initialized htslib header converts to the same text as an empty BamHeader.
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
    // Both @SQ lines name a, so the parsed header keeps one sequence while n_targets is 2. This
    // gives the counts 1 and 2 in the message.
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
    if (!HaveCommand("samtools")) GTEST_SKIP() << "samtools not installed";

    const TempDirectory dir;
    size_t files = 0;
    for (const std::string& file : HtslibTestBams()) {
        const SamHeaderPtr input = ReadSamHeader(file);
        const BamHeader header = FromHtslibHeader(input.get());
        // Every reference htslib reports must be present in the converted header, including
        // references known only from the binary list.
        EXPECT_EQ(static_cast<int>(header.NumSequences()), sam_hdr_nref(input.get())) << file;
        // For this file the count is also fixed at five, the references that FromHtslibHeader must
        // recover through htslib's filled text.
        if (file.ends_with("/no_hdr_sq_1.bam")) {
            EXPECT_EQ(header.NumSequences(), 5u);
        }

        const std::string written = dir.File("written.bam");
        {
            // The writer lives in its own scope so that it is released, and the file finished,
            // before samtools reads it.
            const SamFilePtr out{sam_open(written.c_str(), "wb")};
            ASSERT_TRUE(out) << written;
            ASSERT_EQ(sam_hdr_write(out.get(), ToHtslibHeader(header).get()), 0) << file;
        }
        const std::string printed = dir.File("printed.sam");
        // --no-PG stops samtools from adding its own @PG line, so the printed text can equal ToSam
        // exactly.
        RunCommand("samtools view -H --no-PG '" + written + "' > '" + printed + "'");
        EXPECT_EQ(ReadFile(printed), header.ToSam()) << file;
        ++files;
    }
    // At least four files must have been checked, so a nearly empty test set does not pass
    // silently.
    EXPECT_GE(files, 4u);
}

namespace {

// Each failed merge check adds one indented line after this first line. The two constants below
// are the shared pieces of those lines.
const std::string MergeError{"[rellix] BAM header ERROR: could not merge headers:\n"};
const std::string SortOrderLine{"  mismatched sort orders (@HD:SO) : "};
const std::string SequencesLine{"  mismatched sequence lists (@SQ entries)\n"};

/// A header whose nv text is stored although the setter rejects it, as a
/// header holds it after a failed SetNuvoraBamVersion.
BamHeader WithRejectedVersion(BamHeader header, const std::string& version)
{
    // EXPECT_THROW makes the helper fail the test if the setter ever accepts the version.
    EXPECT_THROW(header.SetNuvoraBamVersion(version), std::runtime_error);
    return header;
}

// Every header built here has VN 1.6 and nv 3.0.7, so cases differ only in SO and in the lines
// that follow.
BamHeader Header(const std::string& sortOrder, const std::string& sequences,
                 const std::string& rest = {})
{
    return BamHeader{"@HD\tVN:1.6\tSO:" + sortOrder + "\tnv:3.0.7\n" + sequences + rest};
}

}  // namespace

TEST(BamHeaderMergeTest, CompatibleHeadersMergeReadGroupsProgramsAndComments)
{
    BamHeader target = Header("unknown", "@SQ\tSN:t1\tLN:10\n",
                              "@RG\tID:shared\tSM:target\n@RG\tID:t\n"
                              "@PG\tID:p\tPN:target\n@CO\tsame\n");
    const BamHeader other = Header("unknown", "@SQ\tSN:o1\tLN:10\n@SQ\tSN:o2\tLN:10\n",
                                   "@RG\tID:shared/1--2\tSM:other\n@RG\tID:o/3--4\n"
                                   "@PG\tID:p\tPN:other\n@PG\tID:q\tPN:other\n@CO\tsame\n");
    // Trace: shared/1--2 has base ID shared, which is already held, so SM stays target. o/3--4 is
    // new and is kept with its full ID under base o. p is held and keeps its name, while q is
    // added. Equal comments are appended anyway.
    target += other;

    // With SO unknown the lists are not compared, and the other's o1 and o2 are not added.
    EXPECT_EQ(target.SequenceNames(), std::vector<std::string>{"t1"});
    EXPECT_EQ(target.ReadGroupIds(), (std::vector<std::string>{"o", "shared", "t"}));
    EXPECT_EQ(target.ReadGroup("shared").Sample(), "target");
    EXPECT_EQ(target.ReadGroup("o").Id(), "o/3--4");
    EXPECT_EQ(target.Program("p").Name(), "target");
    EXPECT_EQ(target.Program("q").Name(), "other");
    EXPECT_EQ(target.Comments(), (std::vector<std::string>{"same", "same"}));
    EXPECT_EQ(target.SortOrder(), "unknown");
    EXPECT_EQ(target.Version(), "1.6");

    // Coordinate-sorted headers merge when their @SQ lists are equal.
    BamHeader sorted = Header("coordinate", "@SQ\tSN:a\tLN:5\tM5:x\n");
    // Equal lists include equal tags: the "sequence tags" case below fails on an added AS tag
    // alone.
    sorted += Header("coordinate", "@SQ\tSN:a\tLN:5\tM5:x\n", "@CO\tmerged\n");
    EXPECT_EQ(sorted.Comments(), std::vector<std::string>{"merged"});
}

TEST(BamHeaderMergeTest, IncompatibleHeadersListEveryFailedCheckInOrder)
{
    const std::string sq1{"@SQ\tSN:a\tLN:5\n"};
    const std::string sq2{"@SQ\tSN:b\tLN:5\n"};
    struct Case {
        std::string name;
        BamHeader target;
        BamHeader other;
        std::string lines;
    };
    const std::vector<Case> cases{
        {"sequences", Header("coordinate", sq1), Header("coordinate", sq2), SequencesLine},
        {"sequence tags", Header("coordinate", sq1),
         Header("coordinate", "@SQ\tSN:a\tLN:5\tAS:x\n"), SequencesLine},
        {"sequence count", Header("coordinate", sq1), Header("coordinate", sq1 + sq2),
         SequencesLine},
        {"all three", WithRejectedVersion(Header("coordinate", sq1), "3.0.0"),
         Header("queryname", sq2),
         SortOrderLine + "(coordinate, queryname)\n" +
             "  incompatible Nuvora BAM versions (@HD:nv) : (3.0.0, 3.0.7)\n" + SequencesLine},
        // Only the target's sort order decides whether sequences are compared.
        {"other too old", Header("queryname", sq1),
         WithRejectedVersion(Header("coordinate", sq2), "2.9"),
         SortOrderLine + "(queryname, coordinate)\n" +
             "  incompatible Nuvora BAM versions (@HD:nv) : (3.0.7, 2.9)\n"},
        // The other's text is not parsed once the target's is too old.
        {"other not read", WithRejectedVersion(Header("unknown", sq1), "3"),
         WithRejectedVersion(Header("unknown", sq1), "x.y"),
         "  incompatible Nuvora BAM versions (@HD:nv) : (3, x.y)\n"},
    };
    for (const Case& c : cases) {
        // The copy shares the case's header, so the unchanged ToSam after the throw shows that the
        // failed merge wrote nothing.
        BamHeader target = c.target;
        const std::string before = target.ToSam();
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { target += c.other; }), MergeError + c.lines)
            << c.name;
        EXPECT_EQ(target.ToSam(), before) << c.name;
    }
}

TEST(BamHeaderMergeTest, VersionThatIsNotAVersionFailsWithItsParseError)
{
    BamHeader noVersion{"@HD\tVN:1.6\tSO:unknown\n@CO\tkept\n"};
    const BamHeader other = Header("queryname", "", "@CO\tnew\n");
    // The target has no nv, so its empty text goes to the version parser. That parse error is
    // thrown instead of the merge message, even though the sort orders also differ.
    const std::string error = ErrorOf<std::runtime_error>([&] { noVersion += other; });
    EXPECT_TRUE(error.starts_with("[rellix] version string parsing ERROR: failed to parse:"))
        << error;
    EXPECT_EQ(noVersion.Comments(), std::vector<std::string>{"kept"});

    BamHeader target = Header("unknown", "");
    // This time the other header lacks nv, and the merge throws as well.
    EXPECT_THROW(target += BamHeader{"@CO\tx\n"}, std::runtime_error);
    EXPECT_TRUE(target.Comments().empty());
}

TEST(BamHeaderMergeTest, PlusLeavesBothOperandsUnchanged)
{
    const BamHeader left = Header("unknown", "", "@RG\tID:l\n@CO\tl\n");
    const BamHeader right = Header("unknown", "", "@RG\tID:r\n@PG\tID:p\n@CO\tr\n");
    const std::string leftSam = left.ToSam();
    const std::string rightSam = right.ToSam();

    // operator+ merges into a deep copy of left, so neither operand changes.
    const BamHeader sum = left + right;
    EXPECT_EQ(left.ToSam(), leftSam);
    EXPECT_EQ(right.ToSam(), rightSam);
    EXPECT_EQ(sum.ReadGroupIds(), (std::vector<std::string>{"l", "r"}));
    EXPECT_EQ(sum.Comments(), (std::vector<std::string>{"l", "r"}));

    // A header merged with itself, through one handle or two.
    BamHeader self = left;
    // self and left share data, so this merges a header into itself. Its single comment is
    // appended once, giving two, which left sees too.
    self += left;
    EXPECT_EQ(left.Comments(), (std::vector<std::string>{"l", "l"}));
    // self + self deep copies the two-comment header and merges the original into the copy, giving
    // four, while self keeps two.
    EXPECT_EQ((self + self).Comments(), (std::vector<std::string>{"l", "l", "l", "l"}));
    EXPECT_EQ(self.Comments().size(), 2u);
}

TEST(BamHeaderMergeTest, ConstructorFromHeadersMergesIntoTheFirst)
{
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { BamHeader{std::vector<BamHeader>{}}; }),
              "[rellix] BAM header merging ERROR: no input headers provided");

    const BamHeader first = Header("unknown", "", "@CO\t1\n");
    // The merge happens in place in the first header, so first sees all three comments and the
    // read group x.
    const BamHeader merged{
        {first, Header("unknown", "", "@CO\t2\n"), Header("unknown", "", "@RG\tID:x\n@CO\t3\n")}};
    EXPECT_EQ(merged.Comments(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(first.Comments(), merged.Comments());
    EXPECT_TRUE(first.HasReadGroup("x"));

    const BamHeader lone = Header("unknown", "", "@CO\tlone\n");
    // Even a one-element list yields a handle on that same header, so adding a comment through the
    // temporary changes lone.
    BamHeader{std::vector<BamHeader>{lone}}.AddComment("via merged");
    EXPECT_EQ(lone.Comments(), (std::vector<std::string>{"lone", "via merged"}));

    const BamHeader failing = Header("unknown", "");
    EXPECT_EQ(
        ErrorOf<std::runtime_error>([&] {
            // The failing merge is the one with the queryname header. The message names only the
            // sort orders, because SO unknown skips the sequence check.
            BamHeader{{failing, Header("unknown", "", "@CO\tkept\n"), Header("queryname", "")}};
        }),
        MergeError + SortOrderLine + "(unknown, queryname)\n");
}
