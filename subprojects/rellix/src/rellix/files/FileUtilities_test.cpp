/*
 * Checks the path helpers against worked cases, and the stat-based helpers against a real file, a
 * folder and a missing name, including the messages they throw. The last case moves the process
 * into a folder whose path outgrows the first getcwd buffer.
 */
#include "rellix/files/FileUtilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

TEST(FileUtilitiesTest, DirectoryOf)
{
    EXPECT_EQ(FileUtilities::DirectoryOf("file"), ".");
    EXPECT_EQ(FileUtilities::DirectoryOf("/file"), "");
    EXPECT_EQ(FileUtilities::DirectoryOf("a/b/c"), "a/b");
    EXPECT_EQ(FileUtilities::DirectoryOf("dir/sub/"), "dir/sub");
}

TEST(FileUtilitiesTest, ResolvePath)
{
    struct Case {
        std::string path, directory, expected;
    };
    const Case cases[] = {
        {"file:///data/x.bam", "/home", "/data/x.bam"},
        {"/data/x.bam", "/home", "/data/x.bam"},
        {"./x.bam", "/home", "/home/x.bam"},
        {"../x.bam", "/home", "/home/../x.bam"},
        {"x.bam", "", "/x.bam"},
        {"x.bam", "/home/", "/home//x.bam"},
        {"file://x.bam", "/home", "/home/x.bam"},
        {"", "/home", ""},
        {".x.bam", "/home", "/home/.x.bam"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtilities::ResolvePath(c.path, c.directory), c.expected) << c.path;

    try {
        FileUtilities::ResolvePath("a/file://b", "/home");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "[rellix] file utilities ERROR: malformed URI, scheme is not at beginning:\n"
                     "  uri: a/file://b");
    }
}

TEST(FileUtilitiesTest, ExistsSizeAndModificationTime)
{
    const TempDirectory dir;
    const std::string file = dir.Write("data.txt", "12345");
    EXPECT_TRUE(FileUtilities::Exists(file));
    // A folder counts as existing because stat succeeds on it.
    EXPECT_TRUE(FileUtilities::Exists(dir.Path().string()));
    EXPECT_FALSE(FileUtilities::Exists(dir.File("missing")));
    EXPECT_EQ(FileUtilities::FileSize(file), 5);

    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(FileUtilities::LastModifiedNanoseconds(file),
              static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000);

    const std::string missing = dir.File("missing");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FileUtilities::FileSize(missing); }),
              "[rellix] file utilities ERROR: could not determine file size:\n  file: " + missing);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FileUtilities::LastModifiedNanoseconds(missing); }),
              "[rellix] file utilities ERROR: could not determine 'last modified' timestamp:\n"
              "  file: " +
                  missing);
}

TEST(FileUtilitiesTest, CurrentWorkingDirectoryLongerThanFirstBuffer)
{
    const TempDirectory dir;
    std::filesystem::path deep = dir.Path();
    while (deep.string().size() <= 1500) deep /= std::string(100, 'd');
    std::filesystem::create_directories(deep);

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(deep);
    const std::string cwd = FileUtilities::CurrentWorkingDirectory();
    // The earlier directory is restored before the checks, and the second call then checks the
    // ordinary short path.
    std::filesystem::current_path(previous);

    // getcwd reports the path with links resolved, so the expected value is the canonical path.
    EXPECT_EQ(cwd, std::filesystem::canonical(deep).string());
    EXPECT_EQ(FileUtilities::CurrentWorkingDirectory(), previous.string());
}
