/*
 * Tests FileProducer on real files in a temporary directory, each case creating the temporary file
 * through Produce and then checking what Commit, a normal end of scope, an exception in flight or
 * being handled, or a failed move leaves on disk. The target "-" and an empty target are the edge
 * cases.
 */
#include "rellix/files/FileProducer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "rellix/files/FileUtilities.h"
#include "rellix/testing/TempDirectory.h"
#include "rellix/testing/UniqueNames.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::MaskUnique;
using Nuvora::BAM::testing::ReadFile;
using Nuvora::BAM::testing::TempDirectory;

namespace {

/// Creates the producer's temporary file and writes the text to it.
void Produce(FileProducer& producer, const std::string& text)
{
    // An ASSERT_ in a void helper returns only from the helper, so a failed Create or a short
    // write stops here but the calling test runs on.
    const int fd = producer.Create();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

}  // namespace

TEST(FileProducerTest, NamesTheTemporaryFile)
{
    const TempDirectory dir;
    const std::string target = dir.File("out.bam");
    {
        FileProducer producer{target};
        EXPECT_EQ(producer.TargetFilename(), target);
        Produce(producer, "");
        // The unique part of the name changes every run, so it is masked before comparing; the
        // default name is the target plus ".tmp." plus that part.
        EXPECT_EQ(MaskUnique(producer.TempFilename()), target + ".tmp.XXXXXX");
        EXPECT_TRUE(FileUtilities::Exists(producer.TempFilename()));
    }
    {
        FileProducer custom{dir.File("out.nvi"), dir.File("out.nvi.build")};
        Produce(custom, "");
        // The last six characters are the unique part, so what remains must be the custom stem
        // followed by ".".
        EXPECT_EQ(custom.TempFilename().substr(0, custom.TempFilename().size() - 6),
                  dir.File("out.nvi.build."));
    }
    // The custom producer left its scope without an exception, so its destructor moved the file to
    // the target.
    EXPECT_TRUE(FileUtilities::Exists(dir.File("out.nvi")));

    // With the target "-", Create returns -1, and Commit moves nothing and does not throw.
    FileProducer stdOut{"-", "ignored"};  // creates and renames nothing
    EXPECT_EQ(stdOut.TempFilename(), "-");
    EXPECT_EQ(stdOut.Create(), -1);
    stdOut.Commit();
}

TEST(FileProducerTest, EmptyTargetNameFails)
{
    try {
        // The constructor itself throws on an empty target, before any file is made.
        FileProducer producer{""};
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "[rellix] temp file producer ERROR: cannot write to file with empty filename");
    }
}

TEST(FileProducerTest, CommitOrNormalEndMovesTheFileToTheTarget)
{
    const TempDirectory dir;
    const std::string target = dir.Write("out.bam", "old");
    {
        FileProducer producer{target};
        Produce(producer, "new");
        producer.Commit();
        EXPECT_EQ(ReadFile(target), "new");
    }
    {
        FileProducer producer{target};
        // There is no Commit here: the destructor, running at a normal end of scope, replaces
        // "new" with "newer".
        Produce(producer, "newer");
    }
    EXPECT_EQ(ReadFile(target), "newer");
    EXPECT_FALSE(FileUtilities::Exists(target + ".tmp"));
}

TEST(FileProducerTest, ExceptionRemovesTheTemporaryFileAndKeepsTheOldTarget)
{
    const TempDirectory dir;
    const std::string target = dir.Write("out.bam", "old");
    try {
        FileProducer producer{target};
        Produce(producer, "partial");
        // The producer is destroyed while this exception unwinds, so its partial file is removed
        // and "old" stays.
        throw std::runtime_error{"writer failed"};
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_FALSE(FileUtilities::Exists(target + ".tmp"));

    // Destroyed inside a handler: still an exception being dealt with.
    try {
        throw std::runtime_error{"earlier failure"};
    } catch (const std::runtime_error&) {
        FileProducer producer{target};
        Produce(producer, "second");
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_FALSE(FileUtilities::Exists(target + ".tmp"));
}

TEST(FileProducerTest, FailedMoveIsThrownByCommitAndNeverByTheDestructor)
{
    const TempDirectory dir;
    const std::string target = dir.File("out.bam");
    // A folder under the target name makes every move onto it fail with "Is a directory".
    std::filesystem::create_directory(target);
    {
        FileProducer producer{target};
        Produce(producer, "data");
        try {
            producer.Commit();
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(MaskUnique(e.what()),
                      "[rellix] temp file producer ERROR: could not move temporary file to "
                      "its target name:\n  temporary file: " +
                          target + ".tmp.XXXXXX\n  file: " + target + "\n  reason: Is a directory");
        }
        // The failed Commit has also removed the temporary file.
        EXPECT_FALSE(FileUtilities::Exists(producer.TempFilename()));
    }
    {
        // The file is not committed, so the destructor tries the move again; it fails, nothing is
        // thrown, and the temporary file is removed.
        const auto producer = std::make_unique<FileProducer>(target);
        Produce(*producer, "data");
    }  // the failed move stays unreported here, and ends no program
    EXPECT_TRUE(std::filesystem::is_directory(target));
    // Only the target folder remains, so neither producer left a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{dir.Path()}, {}), 1);
}
