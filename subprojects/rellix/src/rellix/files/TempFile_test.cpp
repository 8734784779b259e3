/*
 * Tests TempFile's guarantees in a real temporary directory. The move replaces whatever sits under
 * the target, symlinks and hard links included, without writing through it. The created file has
 * its final mode before the first byte, and two objects for one target keep separate files.
 * Abandoned or failed runs leave nothing behind. A writer that opens DescriptorPath after an
 * unlink reaches the removed file instead of recreating it. Random name parts are compared through
 * MaskUnique.
 */
#include "rellix/files/TempFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "rellix/testing/TempDirectory.h"
#include "rellix/testing/UniqueNames.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::MaskUnique;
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

// symlink_status makes a dangling link count as existing, which a plain exists check that follows
// the link would miss.
bool NameExists(const std::string& name)
{
    return fs::exists(fs::symlink_status(name));
}

}  // namespace

TEST(TempFileTest, WhateverStandsUnderTheTargetIsReplacedNeverWrittenThrough)
{
    struct Case {
        const char* what;
        std::function<void(const TempDirectory&, const std::string& name)> make;
    };
    // Each case puts something different under out before the run; victim must never change and
    // nowhere must never come into being.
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
        SCOPED_TRACE(std::string{"target: "} + atTarget.what);
        const TempDirectory dir;
        dir.Write("victim", "victim");
        atTarget.make(dir, "out");
        // A name an older build used for its temporary file is no concern.
        fs::create_symlink(dir.File("victim"), dir.File("out.tmp"));

        // The one-argument constructor appends .tmp, so before Create the name is the pattern
        // out.tmp.XXXXXX itself.
        TempFile file{dir.File("out")};
        EXPECT_EQ(file.TempFilename(), dir.File("out.tmp.XXXXXX"));
        ASSERT_TRUE(file.Create()) << std::strerror(errno);
        EXPECT_EQ(MaskUnique(file.TempFilename()), dir.File("out.tmp.XXXXXX"));
        // Create replaces the X's with random characters, so the real name differs from the
        // pattern yet masks back to it.
        EXPECT_NE(file.TempFilename(), dir.File("out.tmp.XXXXXX"));
        WriteText(file, "new");
        ASSERT_TRUE(file.MoveToTarget()) << std::strerror(errno);

        // These checks show the target was replaced, not written through: victim keeps its text
        // whether out was a symlink or a hard link to it, and no file appears where a dangling
        // link pointed.
        EXPECT_EQ(ReadFile(dir.File("victim")), "victim");
        EXPECT_FALSE(NameExists(dir.File("nowhere")));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.File("out"))));
        EXPECT_EQ(ReadFile(dir.File("out")), "new");
        EXPECT_FALSE(NameExists(file.TempFilename()));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.File("out.tmp"))));
    }
}

TEST(TempFileTest, TheFileHasItsFinalModeBeforeTheFirstByte)
{
    const TempDirectory dir;
    const auto withMode = [&dir](const std::string& name, mode_t mode) {
        const std::string path = dir.Write(name, "old");
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    };
    const std::string linked = dir.File("linked");
    // victim is set to 0600 behind a symlink, so the link case must get the umask-derived mode,
    // not its destination's bits.
    fs::create_symlink(withMode("victim", 0600), linked);
    struct Case {
        std::string target;
        mode_t umask;
        mode_t mode;
    };
    // The superuser may set the setgid bit of any file.
    const std::vector<Case> cases{
        {withMode("kept", 0604), 022, 0604},
        {withMode("private", 0600), 022, 0600},
        {withMode("setgid", 02640), 022, 02640},
        {linked, 022, 0644},
        {dir.File("new"), 022, 0644},
        {dir.File("new private"), 077, 0600},
    };
    // For linked, FinalMode's lstat sees a link rather than a regular file, so the mode is 0666 &
    // ~022 = 0644. For new private it is 0666 & ~077 = 0600.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.target);
        // The umask is switched only around Create and restored before any ASSERT, so a failing
        // case cannot leave the process with the test's mask.
        const mode_t umask = ::umask(test.umask);
        TempFile file{test.target};
        const bool created = file.Create();
        ::umask(umask);
        ASSERT_TRUE(created);
        struct stat opened {};
        ASSERT_EQ(::fstat(file.Descriptor(), &opened), 0);
        // fstat on the still-empty descriptor shows the mode is final before anything is written.
        EXPECT_EQ(opened.st_mode & 07777, test.mode);
        EXPECT_EQ(opened.st_size, 0);
        WriteText(file, "new");
        ASSERT_TRUE(file.MoveToTarget());
        EXPECT_EQ(PermissionsOf(test.target), test.mode);
    }
    EXPECT_EQ(PermissionsOf(dir.File("victim")), 0600u);
}

TEST(TempFileTest, TwoFilesForOneTargetNeverTouchEachOther)
{
    const TempDirectory dir;
    TempFile kept{dir.File("out")};
    ASSERT_TRUE(kept.Create());
    WriteText(kept, "kept");
    {
        TempFile dropped{dir.File("out")};
        ASSERT_TRUE(dropped.Create());
        EXPECT_NE(dropped.TempFilename(), kept.TempFilename());
    }  // removes only its own file
    ASSERT_TRUE(kept.MoveToTarget());
    EXPECT_EQ(ReadFile(dir.File("out")), "kept");
    // Exactly one entry, out: the dropped object's destructor removed only its own file, and
    // kept's file survived until its move.
    EXPECT_EQ(std::distance(fs::directory_iterator{dir.Path()}, {}), 1);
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

    TempFile nowhere{dir.File("missing/a")};
    errno = 0;
    EXPECT_FALSE(nowhere.Create());
    EXPECT_EQ(errno, ENOENT);

    // A folder under the target is not removed.
    fs::create_directory(dir.File("b"));
    {
        TempFile file{dir.File("b")};
        ASSERT_TRUE(file.Create());
        errno = 0;
        // Renaming a regular file onto a directory fails with EISDIR; the destructor then removes
        // the temporary file and the directory stays.
        EXPECT_FALSE(file.MoveToTarget());
        EXPECT_EQ(errno, EISDIR);
    }
    EXPECT_TRUE(fs::is_directory(dir.File("b")));
    EXPECT_EQ(std::distance(fs::directory_iterator{dir.Path()}, {}), 1);

    TempFile neverCreated{dir.File("c")};
    EXPECT_FALSE(neverCreated.MoveToTarget());
    EXPECT_FALSE(NameExists(dir.File("c")));
}

TEST(TempFileTest, AWriterOpeningTheDescriptorPathNeverMakesTheFileAgain)
{
    const TempDirectory dir;
    TempFile index{dir.File("out.bam.bai")};
    EXPECT_EQ(index.DescriptorPath(), "");
    ASSERT_TRUE(index.Create());
    // An interrupt's cleanup removes the file while a writer still works.
    ASSERT_EQ(::unlink(index.TempFilename().c_str()), 0);
    {
        // Opened after the unlink, the /proc/self/fd path still reaches the open file, so the
        // truncate and write land in the removed file and create nothing by name.
        std::ofstream late{index.DescriptorPath(), std::ios::out | std::ios::trunc};
        EXPECT_TRUE(late << "late index");
    }
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    char bytes[16] = {};
    // Reading through the still-held descriptor finds the 10 bytes of "late index".
    EXPECT_EQ(::pread(index.Descriptor(), bytes, sizeof bytes, 0), 10);
    EXPECT_STREQ(bytes, "late index");
    index.CloseDescriptor();
    EXPECT_EQ(index.DescriptorPath(), "");
}
