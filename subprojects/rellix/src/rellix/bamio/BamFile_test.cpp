/*
 * Checks what a BamFile does on open: it accepts only complete BGZF BAM with an end-of-file block
 * and a readable header, and it reports each refusal with the file's name. Once open, it answers
 * reference lookups from the header, hands out a header handle shared with the file object, and
 * names and builds its *.bai index. Copies open the file again rather than sharing state. Every
 * test builds its inputs in a TempDirectory, and the last test compares the index against samtools
 * when those tools are installed.
 */
#include "rellix/bamio/BamFile.h"

#include <gtest/gtest.h>
#include <htslib/hts_log.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

/// Unmapped records only, so that CRAM needs no reference sequence.
const std::string UnmappedSam{
    "@HD\tVN:1.6\tSO:unknown\n"
    "u1\t4\t*\t0\t0\t*\t*\t0\t0\tGGGG\t!!!!\n"};

// Writes the first `keep` bytes of `bam` under `name` in `dir` and returns the new path; passing
// the BAM's own name overwrites it in place.
std::string Truncated(const TempDirectory& dir, const std::string& bam, size_t keep,
                      const std::string& name)
{
    return dir.Write(name, ReadFile(bam).substr(0, keep));
}

// Sets the file's modification time relative to now, so a negative offset makes it older than a
// file just written.
void SetModified(const std::string& filename, std::chrono::seconds offsetFromNow)
{
    std::filesystem::last_write_time(filename,
                                     std::filesystem::file_time_type::clock::now() + offsetFromNow);
}

}  // namespace

TEST(BamFileTest, HtslibLoggingIsOffBeforeMain)
{
    EXPECT_EQ(hts_get_log_level(), HTS_LOG_OFF);
}

TEST(BamFileTest, OpensACheckedBamWithItsHeaderAndReferences)
{
    const TempDirectory dir;
    const std::string name = WriteAlignmentFile(dir, "small.bam", SmallSam);
    const BamFile file{name};

    EXPECT_EQ(file.Filename(), name);
    EXPECT_TRUE(file.HasEOF());
    EXPECT_FALSE(file.IsNuvoraBam());
    EXPECT_EQ(file.Header().SortOrder(), "coordinate");
    EXPECT_TRUE(file.Header().HasReadGroup("rg1"));

    EXPECT_TRUE(file.HasReference("chr2"));
    EXPECT_FALSE(file.HasReference("chr3"));
    // Ids count from zero in header order: chr1 is 0 and chr2 is 1.
    EXPECT_EQ(file.ReferenceId("chr2"), 1);
    EXPECT_EQ(file.ReferenceName(0), "chr1");
    EXPECT_EQ(file.ReferenceLength(0), 100000u);
    EXPECT_EQ(file.ReferenceLength("chr2"), 5000u);
    // An unknown name throws here, while HasReference only answers false.
    EXPECT_THROW(file.ReferenceId("chr3"), std::runtime_error);

    EXPECT_EQ(file.StandardIndexFilename(), name + ".bai");
    EXPECT_EQ(file.NviFilename(), name + ".nvi");
    EXPECT_FALSE(file.StandardIndexExists());
    EXPECT_FALSE(file.NviFileExists());

    // The header handle is shared with the file object.
    file.Header().AddComment("shared");
    // Had Header() returned a copy, the comment would be lost and the count would be 0.
    EXPECT_EQ(file.Header().Comments().size(), 1u);
}

TEST(BamFileTest, NuvoraBamIsToldByTheFormatVersion)
{
    const TempDirectory dir;
    const std::string sam = "@HD\tVN:1.6\tSO:unknown\tnv:3.0.7\n";
    EXPECT_TRUE(BamFile{WriteAlignmentFile(dir, "nv.bam", sam)}.IsNuvoraBam());
}

TEST(BamFileTest, FilesThatAreNotCompleteBamAreRefusedWithTheirName)
{
    const TempDirectory dir;
    const std::string bam = WriteAlignmentFile(dir, "small.bam", SmallSam);
    const size_t size = ReadFile(bam).size();
    const std::string missing = dir.File("missing.bam");

    struct Case {
        std::string file;
        std::string error;
    };
    const auto differentFormat = [](const std::string& file) {
        return "[rellix] BAM file ERROR: expected BAM, encountered different format:\n  file: " +
               file;
    };
    const auto missingEof = [](const std::string& file) {
        return "[rellix] BAM file ERROR: missing EOF block:\n  file: " + file;
    };
    const std::string sam = WriteAlignmentFile(dir, "small.sam", SmallSam, "w");
    const std::string samGz = WriteAlignmentFile(dir, "small.sam.gz", SmallSam, "wz");
    const std::string cram = WriteAlignmentFile(dir, "small.cram", UnmappedSam, "wc");
    const std::string empty = dir.Write("empty.bam", "");
    const std::string text = dir.Write("text.bam", "not a BAM file\n");
    // The last 28 bytes are the BGZF end-of-file block; dropping 40 also cuts 12 bytes off the
    // block before it. Both files are refused for their missing end block.
    const std::string noEof = Truncated(dir, bam, size - 28, "no-eof.bam");
    const std::string cut = Truncated(dir, bam, size - 40, "cut.bam");
    const std::string brokenHeader = WriteBamWithBrokenHeader(dir, "broken-header.bam");
    // A missing file carries the system's reason, while empty and plain-text files count as a
    // different format.
    const std::vector<Case> cases{
        {missing, "[rellix] BAM file ERROR: could not open:\n  file: " + missing +
                      "\n  reason: No such file or directory"},
        {sam, differentFormat(sam)},
        {samGz, differentFormat(samGz)},
        {cram, differentFormat(cram)},
        {empty, differentFormat(empty)},
        {text, differentFormat(text)},
        {noEof, missingEof(noEof)},
        {cut, missingEof(cut)},
        {brokenHeader, "[rellix] BAM header ERROR: null BAM header\n  file: " + brokenHeader},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { BamFile{c.file}; }), c.error) << c.file;
}

TEST(BamFileTest, StandardInputIsReadButHasNoCheckableEndOfFile)
{
    const TempDirectory dir;
    const std::string name = WriteAlignmentFile(dir, "small.bam", SmallSam);
    const StandardInputFrom input{name};
    BamFile file{"-"};
    EXPECT_EQ(file.Header().NumSequences(), 2u);
    // Data on the standard input can only be checked for its end once it has been read.
    EXPECT_FALSE(file.HasEOF());

    // The moved-to object keeps the name "-", and the moved-from one can still be given a new
    // file.
    const BamFile moved{std::move(file)};
    EXPECT_EQ(moved.Filename(), "-");
    file = BamFile{name};
    EXPECT_TRUE(file.HasEOF());
}

TEST(BamFileTest, CopiesReadTheFileAgain)
{
    const TempDirectory dir;
    const std::string name = WriteAlignmentFile(dir, "small.bam", SmallSam);
    const BamFile original{name};

    // Overwrites the file after `original` opened it, so the copy reads the new header ("other")
    // while `original` keeps chr1 and chr2.
    WriteAlignmentFile(dir, "small.bam", "@HD\tVN:1.6\tSO:unknown\n@SQ\tSN:other\tLN:7\n");
    const BamFile copy{original};
    EXPECT_EQ(original.Header().SequenceNames(), (std::vector<std::string>{"chr1", "chr2"}));
    EXPECT_EQ(copy.Header().SequenceNames(), std::vector<std::string>{"other"});

    BamFile assigned{name};
    assigned.Header().AddComment("own header");
    // Assignment takes over the other header, so the comment added to `assigned` is gone; the
    // self-assignment below leaves the name unchanged.
    assigned = original;
    EXPECT_TRUE(assigned.Header().Comments().empty());
    const BamFile& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.Filename(), name);

    // A copy that fails its checks fails like the first open did.
    Truncated(dir, name, ReadFile(name).size() - 28, "small.bam");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { BamFile{original}; }),
              "[rellix] BAM file ERROR: missing EOF block:\n  file: " + name);
    // HasEOF looks at the file as it is on disk now, not as it was at open.
    EXPECT_FALSE(original.HasEOF());
}

TEST(BamFileTest, StandardIndexIsMadeOnlyWhenMissingAndItsAgeIsTold)
{
    const TempDirectory dir;
    const BamFile file{WriteAlignmentFile(dir, "small.bam", SmallSam)};
    // Asking for the age of an index that does not exist throws.
    EXPECT_THROW(file.StandardIndexIsNewer(), std::runtime_error);

    file.EnsureStandardIndexExists();
    ASSERT_TRUE(file.StandardIndexExists());
    EXPECT_TRUE(file.StandardIndexIsNewer());

    // A stale index is kept by EnsureStandardIndexExists and replaced by
    // CreateStandardIndex.
    SetModified(file.StandardIndexFilename(), std::chrono::hours{-1});
    dir.Write("small.bam.bai", "stale");
    // Backdated by an hour, the index is older than the BAM.
    SetModified(file.StandardIndexFilename(), std::chrono::hours{-1});
    EXPECT_FALSE(file.StandardIndexIsNewer());
    // An existing index is kept whatever its age or content.
    file.EnsureStandardIndexExists();
    EXPECT_EQ(ReadFile(file.StandardIndexFilename()), "stale");
    file.CreateStandardIndex();
    EXPECT_NE(ReadFile(file.StandardIndexFilename()), "stale");
    EXPECT_TRUE(file.StandardIndexIsNewer());

    // An empty *.nvi still counts as existing; only its modification time decides whether it is
    // newer.
    dir.Write("small.bam.nvi", "");
    EXPECT_TRUE(file.NviFileExists());
    EXPECT_TRUE(file.NviFileIsNewer());
    SetModified(file.NviFilename(), std::chrono::hours{-1});
    EXPECT_FALSE(file.NviFileIsNewer());
}

TEST(BamFileTest, UnsortedBamCannotBeIndexed)
{
    const TempDirectory dir;
    const std::string sam{
        "@HD\tVN:1.6\tSO:unknown\n@SQ\tSN:chr1\tLN:1000\n"
        "a\t0\tchr1\t500\t60\t2M\t*\t0\t0\tAC\t##\n"
        "b\t0\tchr1\t10\t60\t2M\t*\t0\t0\tAC\t##\n"};
    // Record b (position 10) follows a (position 500), so the file is unsorted and index creation
    // fails with a negative htslib status.
    const BamFile file{WriteAlignmentFile(dir, "unsorted.bam", sam)};
    const std::string error = ErrorOf<std::runtime_error>([&] { file.CreateStandardIndex(); });
    EXPECT_TRUE(error.starts_with(
        "[rellix] BAM file ERROR: could not create *.bai index:\n  file: " + file.Filename()))
        << error;
    EXPECT_NE(error.find("\n  htslib status code: -"), std::string::npos) << error;
}

TEST(BamFileHtslibTest, StandardIndexEqualsSamtoolsIndex)
{
    if (!HaveHtslibTestFiles()) GTEST_SKIP() << "htslib-test not installed";
    if (!HaveSamtools()) GTEST_SKIP() << "samtools not installed";

    const TempDirectory dir;
    size_t indexed = 0;
    for (const std::string& input : HtslibTestBams()) {
        // Removing the index left by the previous input keeps it from being taken for this one's.
        const std::string name = dir.Write("input.bam", ReadFile(input));
        std::filesystem::remove(name + ".bai");
        const BamFile file{name};
        EXPECT_TRUE(file.HasEOF()) << input;
        EXPECT_EQ(file.Header().NumSequences(), ReadSamHeader(input)->n_targets) << input;
        RunCommand("samtools index -b '" + name + "' '" + dir.File("samtools.bai") + "'");
        file.CreateStandardIndex();
        // The index must equal samtools' byte for byte.
        EXPECT_EQ(ReadFile(file.StandardIndexFilename()), ReadFile(dir.File("samtools.bai")))
            << input;
        ++indexed;
    }
    // Requiring at least four inputs keeps an empty test-file list from passing.
    EXPECT_GE(indexed, 4u);
}
