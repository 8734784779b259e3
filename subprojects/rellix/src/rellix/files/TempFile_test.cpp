#include "rellix/files/TempFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ReadFile;
using Nuvora::BAM::testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

void WriteText(const TempFile& file, const std::string& text)
{
    ASSERT_EQ(::write(file.Descriptor(), text.data(), text.size()),
              static_cast<ssize_t>(text.size()));
}

mode_t PermissionsOf(const std::string& name)
{
    struct stat info {};
    EXPECT_EQ(::lstat(name.c_str(), &info), 0) << name;
    return info.st_mode & 07777;
}

bool NameExists(const std::string& name)
{
    return fs::exists(fs::symlink_status(name));
}

}  // namespace

TEST(TempFileTest, WhateverStandsUnderEitherNameIsReplacedNeverWrittenThrough)
{
    struct Case {
        const char* what;
        std::function<void(const TempDirectory&, const std::string& name)> make;
    };
    const std::vector<Case> cases{
        {"nothing", [](const TempDirectory&, const std::string&) {}},
        {"a file", [](const TempDirectory& dir, const std::string& name) { dir.Write(name, "x"); }},
        {"a link to the victim",
         [](const TempDirectory& dir, const std::string& name) {
             fs::create_symlink(dir.File("victim"), dir.File(name));
         }},
        {"a hard link to the victim",
         [](const TempDirectory& dir, const std::string& name) {
             fs::create_hard_link(dir.File("victim"), dir.File(name));
         }},
        {"a dangling link",
         [](const TempDirectory& dir, const std::string& name) {
             fs::create_symlink(dir.File("nowhere"), dir.File(name));
         }},
    };
    for (const Case& atTarget : cases) {
        for (const Case& atTemporary : cases) {
            SCOPED_TRACE(std::string{"target: "} + atTarget.what +
                         ", temporary: " + atTemporary.what);
            const TempDirectory dir;
            dir.Write("victim", "victim");
            atTarget.make(dir, "out");
            atTemporary.make(dir, "out.tmp");

            TempFile file{dir.File("out")};
            EXPECT_EQ(file.TempFilename(), dir.File("out.tmp"));
            ASSERT_TRUE(file.Create()) << std::strerror(errno);
            WriteText(file, "new");
            ASSERT_TRUE(file.MoveToTarget()) << std::strerror(errno);

            EXPECT_EQ(ReadFile(dir.File("victim")), "victim");
            EXPECT_FALSE(NameExists(dir.File("nowhere")));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.File("out"))));
            EXPECT_EQ(ReadFile(dir.File("out")), "new");
            EXPECT_FALSE(NameExists(dir.File("out.tmp")));
        }
    }
}

TEST(TempFileTest, ReplacedFileKeepsItsPermissionsANewOneFollowsTheUmask)
{
    const TempDirectory dir;
    const std::string kept = dir.Write("kept", "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
    const std::string linked = dir.File("linked");
    fs::create_symlink(dir.Write("victim", "victim"), linked);
    ASSERT_EQ(::chmod(dir.File("victim").c_str(), 0600), 0);

    const mode_t umask = ::umask(022);
    for (const std::string& target : {kept, linked, dir.File("new")}) {
        TempFile file{target};
        ASSERT_TRUE(file.Create());
        ASSERT_TRUE(file.MoveToTarget());
    }
    ::umask(umask);
    EXPECT_EQ(PermissionsOf(kept), 0604u);
    EXPECT_EQ(PermissionsOf(linked), 0644u);
    EXPECT_EQ(PermissionsOf(dir.File("new")), 0644u);
    EXPECT_EQ(PermissionsOf(dir.File("victim")), 0600u);
}

TEST(TempFileTest, FailuresLeaveNothingBehind)
{
    const TempDirectory dir;
    {
        TempFile file{dir.File("out")};
        ASSERT_TRUE(file.Create());
        WriteText(file, "partial");
    }  // never moved: removed
    EXPECT_TRUE(fs::is_empty(dir.Path()));

    // A folder under the temporary name is not removed; nor one under the target.
    fs::create_directory(dir.File("a.tmp"));
    TempFile blocked{dir.File("a")};
    EXPECT_FALSE(blocked.Create());
    EXPECT_TRUE(fs::is_directory(dir.File("a.tmp")));

    fs::create_directory(dir.File("b"));
    {
        TempFile file{dir.File("b")};
        ASSERT_TRUE(file.Create());
        errno = 0;
        EXPECT_FALSE(file.MoveToTarget());
        EXPECT_EQ(errno, EISDIR);
    }
    EXPECT_TRUE(fs::is_directory(dir.File("b")));
    EXPECT_FALSE(NameExists(dir.File("b.tmp")));

    TempFile neverCreated{dir.File("c")};
    EXPECT_FALSE(neverCreated.MoveToTarget());
    EXPECT_FALSE(NameExists(dir.File("c")));
}
