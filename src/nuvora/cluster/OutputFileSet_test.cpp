/*
 * Tests OutputFileSet against a real temporary folder: a committed set appears whole, and a failed
 * move leaves either the earlier outputs or nothing. A file that cannot be put back is named where
 * it stays, a failed open leaves no file, and sets of the same names keep to their own
 * temporaries. A target's mode carries over to its replacement, and CheckWritable refuses bad
 * locations without creating anything. FileNames masks the random ends of temporary and set-aside
 * names so that folders can be compared as sets, and the rename hook lets a test fail one chosen
 * move or watch each one.
 */
#include "nuvora/cluster/OutputFileSet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::Selvo;
using Nuvora::BAM::testing::ReadFile;
using Nuvora::BAM::testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

/// The names in the folder; the random end of a temporary or set-aside
/// name shows as "*".
std::set<std::string> FileNames(const TempDirectory& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator{dir.Path()}) {
        std::string name = entry.path().filename().string();
        // Each marker cuts the name just after itself, so "b.tmp." followed by any suffix becomes
        // "b.tmp.*"; a name holding neither marker is kept whole.
        for (const std::string unique : {".tmp.", ".previous."}) {
            const size_t at = name.find(unique);
            if (at != std::string::npos) name = name.substr(0, at + unique.size()) + "*";
        }
        names.insert(name);
    }
    return names;
}

mode_t ModeOf(const std::string& name)
{
    struct stat info {};
    // lstat reports a link itself rather than what it points to; the mask keeps the permission and
    // special bits, and 0 stands for a path that cannot be examined.
    return ::lstat(name.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

/// A rename that fails when it would move a temporary file onto `target`.
OutputFileSet::RenameFunction FailingOnto(const std::string& target)
{
    return [target](const char* from, const char* to) {
        // Only the move of a temporary onto the target fails; setting the old target aside and
        // putting it back still go through, so the rollback itself is exercised.
        if (to == target && std::string{from}.find(".tmp.") != std::string::npos) {
            // EIO is what makes the expected message end in "(Input/output error)".
            errno = EIO;
            return -1;
        }
        return std::rename(from, to);
    };
}

void WriteAll(OutputFileSet& outputs)
{
    for (size_t i = 0; i < 3; ++i) outputs.Stream(i) << "new " << i;
}

}  // namespace

TEST(OutputFileSetTest, AllThreeAppearTogether)
{
    const TempDirectory dir;
    const std::vector<std::string> targets{dir.File("a"), dir.File("b"), dir.File("c")};
    dir.Write("b", "old b");
    {
        OutputFileSet outputs{targets};
        WriteAll(outputs);
        // Before Commit the new contents live only under temporary names, and the old b is still
        // in place beside them.
        EXPECT_EQ(FileNames(dir), (std::set<std::string>{"a.tmp.*", "b", "b.tmp.*", "c.tmp.*"}));
        outputs.Commit();
    }
    // Once the set is destroyed, neither a temporary nor a set-aside file is left.
    EXPECT_EQ(FileNames(dir), (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ReadFile(targets[1]), "new 1");
}

TEST(OutputFileSetTest, FailedMoveOfTheSecondLeavesNoNewOutput)
{
    // Run once into an empty folder and once over an earlier run's outputs: rollback must restore
    // the old files in the second case and leave nothing at all in the first.
    for (const bool earlierRun : {false, true}) {
        const TempDirectory dir;
        const std::vector<std::string> targets{dir.File("a"), dir.File("b"), dir.File("c")};
        if (earlierRun) {
            for (const char* name : {"a", "b", "c"}) dir.Write(name, std::string{"old "} + name);
        }
        try {
            OutputFileSet outputs{targets, FailingOnto(targets[1])};
            WriteAll(outputs);
            outputs.Commit();
            ADD_FAILURE() << "committed";
        } catch (const OutputFileError& e) {
            EXPECT_EQ(std::string{e.what()}, "could not move output file into place: " +
                                                 targets[1] + " (Input/output error)");
        }
        if (earlierRun) {
            EXPECT_EQ(FileNames(dir), (std::set<std::string>{"a", "b", "c"}));
            for (const char* name : {"a", "b", "c"}) {
                EXPECT_EQ(ReadFile(dir.File(name)), std::string{"old "} + name);
            }
        } else {
            // The already moved a is taken back and every temporary is removed, so the folder is
            // empty again.
            EXPECT_TRUE(FileNames(dir).empty());
        }
    }
}

TEST(OutputFileSetTest, AnEarlierFileThatCannotBePutBackIsNamedWhereItIs)
{
    const TempDirectory dir;
    const std::vector<std::string> targets{dir.File("a"), dir.File("b"), dir.File("c")};
    for (const char* name : {"a", "b", "c"}) dir.Write(name, std::string{"old "} + name);
    // The second move fails, and by then a folder holds the first name: as
    // in a folder made immutable during the moves, nothing can be put back.
    const auto failing = [&](const char* from, const char* to) {
        if (to != targets[1]) return std::rename(from, to);
        // Putting a folder with an entry in place of a makes putting the old a back fail with
        // EISDIR, which the message reports as "Is a directory".
        fs::remove(targets[0]);
        fs::create_directories(targets[0] + "/taken");
        errno = EPERM;
        return -1;
    };
    std::string message;
    try {
        OutputFileSet outputs{targets, failing};
        WriteAll(outputs);
        outputs.Commit();
    } catch (const OutputFileError& e) {
        message = e.what();
    }
    std::string aside;
    for (const auto& entry : fs::directory_iterator{dir.Path()}) {
        // The one set-aside file of a is the path the message must name.
        if (entry.path().filename().string().starts_with("a.previous.")) aside = entry.path();
    }
    EXPECT_EQ(message, "could not move output file into place: " + targets[1] +
                           " (Operation not permitted)\nthe earlier file " + targets[0] +
                           " could not be put back (Is a directory); it is now " + aside);
    EXPECT_EQ(ReadFile(aside), "old a");
    // b was set aside and put back after its failed move, and c was never touched.
    EXPECT_EQ(ReadFile(targets[1]) + ReadFile(targets[2]), "old bold c");
    EXPECT_EQ(FileNames(dir), (std::set<std::string>{"a", "a.previous.*", "b", "c"}));
}

TEST(OutputFileSetTest, FileThatCannotBeOpenedLeavesNothing)
{
    const TempDirectory dir;
    // Opening the temporary for missing/b fails, so the one already opened for a is removed and c
    // is never opened.
    EXPECT_THROW((OutputFileSet{{dir.File("a"), dir.File("missing/b"), dir.File("c")}}),
                 OutputFileError);
    EXPECT_TRUE(FileNames(dir).empty());
}

TEST(OutputFileSetTest, TwoSetsOfTheSameNamesNeverTouchEachOthersFiles)
{
    const TempDirectory dir;
    const std::vector<std::string> targets{dir.File("a"), dir.File("b"), dir.File("c")};
    {
        OutputFileSet first{targets};
        first.Stream(0) << "first";
        {
            // A set dropped without Commit removes only its own temporaries when it goes out of
            // scope; those of first and second survive.
            OutputFileSet abandoned{targets};
            abandoned.Stream(0) << "abandoned";
        }
        OutputFileSet second{targets};
        second.Stream(0) << "second";
        first.Commit();
        // Checked between the two commits: the second set's pending file does not show under the
        // final name.
        EXPECT_EQ(ReadFile(targets[0]), "first");
        // The later commit replaces the earlier output, and the set-aside copy of first's file is
        // removed afterwards.
        second.Commit();
    }
    EXPECT_EQ(FileNames(dir), (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ReadFile(targets[0]), "second");
}

TEST(OutputFileSetTest, APrivateTargetIsNeverReadableByOthers)
{
    const TempDirectory dir;
    const std::vector<std::string> targets{dir.Write("a", "old"), dir.File("b"), dir.File("c")};
    ASSERT_EQ(::chmod(targets[0].c_str(), 0600), 0);
    std::vector<mode_t> modes;
    OutputFileSet outputs{targets, [&](const char* from, const char* to) {
                              // Recorded at the moment of each move onto a, so the mode the
                              // temporary had while holding the new data is what is seen.
                              if (std::string{to} == targets[0]) modes.push_back(ModeOf(from));
                              return std::rename(from, to);
                          }};
    WriteAll(outputs);
    outputs.Commit();
    // The earlier file is set aside first, then the new one moves in.
    EXPECT_EQ(modes, (std::vector<mode_t>{0600}));
    // The final file keeps the private mode of the file it replaced.
    EXPECT_EQ(ModeOf(targets[0]), 0600u);
}

TEST(OutputFileSetTest, LocationIsCheckedBeforeAnyWork)
{
    const TempDirectory dir;
    fs::create_directory(dir.File("taken_a"));
    ASSERT_EQ(::mkfifo(dir.File("pipe_b").c_str(), 0644), 0);
    dir.Write("file", "");
    const auto targets = [](const std::string& prefix) {
        return std::vector<std::string>{prefix + "_a", prefix + "_b"};
    };
    // Targets that do not exist yet, inside an existing folder, are accepted.
    EXPECT_NO_THROW(OutputFileSet::CheckWritable(targets(dir.File("run"))));

    struct Case {
        std::string prefix;
        std::string error;
    };
    const std::vector<Case> table{
        {dir.File("missing/run"), "output directory does not exist: " + dir.File("missing") +
                                      " (No such file or directory)"},
        {dir.File("file/run"), "output directory is not a directory: " + dir.File("file")},
        {dir.File("taken"), dir.File("taken_a") + " exists and is not a regular file"},
        {dir.File("pipe"), dir.File("pipe_b") + " exists and is not a regular file"},
        // No one, not even the superuser, creates files here.
        {"/proc/run", "cannot create files in output directory: /proc (No such file or directory)"},
    };
    // Each case trips a different check and must produce its exact message.
    for (const auto& [prefix, error] : table) {
        try {
            OutputFileSet::CheckWritable(targets(prefix));
            ADD_FAILURE() << "accepted " << prefix;
        } catch (const OutputFileError& e) {
            EXPECT_EQ(std::string{e.what()}, error);
        }
    }
    // Only the fixtures remain, so no check created or removed a file.
    EXPECT_EQ(FileNames(dir), (std::set<std::string>{"taken_a", "pipe_b", "file"}));
}
