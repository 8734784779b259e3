#include "rellix/files/FileProducer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "rellix/files/FileUtilities.h"
#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ReadFile;
using Nuvora::BAM::testing::TempDirectory;

TEST(FileProducerTest, NamesTheTemporaryFile)
{
    const TempDirectory dir;
    const std::string target = dir.File("out.bam");
    {
        const FileProducer producer{target};
        EXPECT_EQ(producer.TargetFilename(), target);
        EXPECT_EQ(producer.TempFilename(), target + ".tmp");
        dir.Write("out.bam.tmp", "");
    }
    {
        const FileProducer custom{dir.File("out.nvi"), dir.File("out.nvi.build")};
        EXPECT_EQ(custom.TempFilename(), dir.File("out.nvi.build"));
        dir.Write("out.nvi.build", "");
    }
    EXPECT_TRUE(FileUtilities::Exists(dir.File("out.nvi")));

    const FileProducer stdOut{"-", "ignored"};  // renames nothing
    EXPECT_EQ(stdOut.TempFilename(), "-");
}

TEST(FileProducerTest, EmptyTargetNameFails)
{
    try {
        FileProducer producer{""};
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "[rellix] temp file producer ERROR: cannot write to file with empty filename");
    }
}

TEST(FileProducerTest, NormalEndMovesTheFileToTheTarget)
{
    const TempDirectory dir;
    const std::string target = dir.Write("out.bam", "old");
    {
        const FileProducer producer{target};
        dir.Write("out.bam.tmp", "new");
    }
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_FALSE(FileUtilities::Exists(target + ".tmp"));
}

TEST(FileProducerTest, ExceptionLeavesTheTemporaryFileAndTheOldTarget)
{
    const TempDirectory dir;
    const std::string target = dir.Write("out.bam", "old");
    try {
        const FileProducer producer{target};
        dir.Write("out.bam.tmp", "partial");
        throw std::runtime_error{"writer failed"};
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(ReadFile(target + ".tmp"), "partial");

    // Destroyed inside a handler: still an exception being dealt with.
    try {
        throw std::runtime_error{"earlier failure"};
    } catch (const std::runtime_error&) {
        const FileProducer producer{target};
        dir.Write("out.bam.tmp", "second");
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(ReadFile(target + ".tmp"), "second");
}

TEST(FileProducerTest, FailedRenameIsReported)
{
    const TempDirectory dir;
    auto* producer = new FileProducer{dir.File("out.bam")};  // temporary never written
    try {
        delete producer;
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("[rellix] temp file producer ERROR: ", 0), 0u) << what;
        EXPECT_NE(what.find("  file: " + dir.File("out.bam")), std::string::npos) << what;
        EXPECT_NE(what.find("\n  reason: "), std::string::npos) << what;
    }
}
