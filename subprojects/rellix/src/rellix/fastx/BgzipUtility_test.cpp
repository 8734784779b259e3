/*
 * Checks that plain, gzip and BGZF copies of one FASTQ file are each told apart. It also checks
 * that an opened handle still reads from byte zero after its compression is queried, and that both
 * entry points give the same message for a missing file.
 */
#include "rellix/fastx/BgzipUtility.h"

#include <gtest/gtest.h>
#include <htslib/bgzf.h>

#include <cerrno>
#include <cstring>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

TEST(BgzipUtilityTest, TellsPlainGzipAndBgzfApart)
{
    const TempDirectory dir;
    const std::string plain = CopyTestData(dir, "multi.fq", "plain.fq");
    CopyTestData(dir, "multi.fq", "gzip.fq");
    CopyTestData(dir, "multi.fq", "bgzf.fq");
    // gzip and bgzip replace the file with a ".gz" copy, which is why the names checked below end
    // in ".gz".
    RunCommand("gzip '" + dir.File("gzip.fq") + "'");
    RunCommand("bgzip '" + dir.File("bgzf.fq") + "'");

    EXPECT_EQ(BgzipUtility::CompressionOf(plain), FileCompression::NONE);
    EXPECT_EQ(BgzipUtility::CompressionOf(dir.File("gzip.fq.gz")), FileCompression::GZIP);
    EXPECT_EQ(BgzipUtility::CompressionOf(dir.File("bgzf.fq.gz")), FileCompression::BGZF);
    // This pins the enum value that CompressionOf gets by casting htslib's code.
    EXPECT_EQ(static_cast<int>(FileCompression::BGZF), 2);
}

TEST(BgzipUtilityTest, OpenedHandleTellsCompressionAndStillReadsFromTheStart)
{
    const TempDirectory dir;
    const std::string plain = CopyTestData(dir, "multi.fq", "plain.fq");
    CopyTestData(dir, "multi.fq", "bgzf.fq");
    RunCommand("bgzip '" + dir.File("bgzf.fq") + "'");
    const struct {
        std::string file;
        FileCompression compression;
    } cases[] = {{plain, FileCompression::NONE}, {dir.File("bgzf.fq.gz"), FileCompression::BGZF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const BgzfHandle file = BgzipUtility::OpenForReading(c.file);
        EXPECT_EQ(BgzipUtility::CompressionOf(*file), c.compression);
        char first = 0;
        // A FASTQ record begins with '@', so reading '@' here shows the compression query consumed
        // nothing.
        ASSERT_EQ(bgzf_read(file.get(), &first, 1), 1);
        EXPECT_EQ(first, '@');
    }
}

TEST(BgzipUtilityTest, MissingFileFailsWithReason)
{
    const TempDirectory dir;
    const std::string missing = dir.File("missing.fq");
    // Since the file was never created, the reason line carries ENOENT's text.
    const std::string expected =
        "[rellix] bgzip utility ERROR: could not open file to determine compression "
        "level:\n  file: " +
        missing + "\n  reason: " + std::strerror(ENOENT);
    // CompressionOf opens through OpenForReading, so both calls throw this same text.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { BgzipUtility::CompressionOf(missing); }), expected);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { BgzipUtility::OpenForReading(missing); }),
              expected);
}
