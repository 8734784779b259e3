/*
 * Tests FileIdentity, LinkedFileName and NamedFileIdentities in a fresh temporary folder holding
 * two files, a hard link and a symbolic link to one of them, a subfolder and a link to it. The
 * tables pair names with whether they lead to one file. The second test checks each pair both
 * ways, and also from a working folder that was removed. The stream test swaps stdin with dup2 and
 * restores it before going on.
 */
#include "utility/FileIdentity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Nuvora::Utility::FileIdentity;
using Nuvora::Utility::LinkedFileName;
using Nuvora::Utility::NamedFileIdentities;
namespace fs = std::filesystem;

namespace {

class FileIdentityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern string becomes the
        // folder's name; pattern.data() is writable since C++17.
        std::string pattern = (fs::temp_directory_path() / "identity_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::ofstream{Path("file")} << "file";
        std::ofstream{Path("other")} << "other";
        // hard shares the inode of file, so the two match by device and inode with no link
        // followed.
        fs::create_hard_link(Path("file"), Path("hard"));
        fs::create_symlink(Path("file"), Path("link"));
        fs::create_directory(Path("sub"));
        fs::create_symlink(Path("sub"), Path("sublink"));
    }

    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

}  // namespace

TEST_F(FileIdentityTest, NamesOfOneFileMatchThoseOfOthersDoNot)
{
    // Files not made yet match by the path they would have.
    const std::vector<std::tuple<std::string, std::string, bool>> table{
        {"file", "file", true},           {"file", "sub/../file", true},
        {"file", "hard", true},           {"file", "link", true},
        {"file", "other", false},         {"new", "sub/../new", true},
        {"sub/new", "sublink/new", true}, {"new", "other new", false},
        {"new", "file", false},
    };
    for (const auto& [a, b, same] : table) {
        EXPECT_EQ(FileIdentity{Path(a)}.IsSameFileAs(FileIdentity{Path(b)}), same) << a << " " << b;
    }
    // No harm comes to a device: text written to /dev/null reaches no file.
    EXPECT_FALSE(FileIdentity{"/dev/null"}.IsSameFileAs(FileIdentity{"/dev/null"}));
    EXPECT_FALSE(FileIdentity{""}.IsSameFileAs(FileIdentity{""}));
}

TEST_F(FileIdentityTest, EverySpellingOfAFileNotMadeYetMatchesAndNoOtherFile)
{
    fs::create_directories(Path("sub/deeper"));
    fs::create_directory_symlink("sub/deeper", Path("far"));  // far/.. is sub, not the folder
    fs::create_symlink("new", Path("lnk"));                   // relative, not made yet
    fs::create_symlink(Path("lnk"), Path("chain"));
    fs::create_symlink("new", Path("sub/rel"));  // from the link's folder: sub/new
    fs::create_symlink("loopB", Path("loopA"));
    fs::create_symlink("loopA", Path("loopB"));
    const fs::path saved = fs::current_path();
    // Relative names in the table below resolve from dir_; the saved path is put back at the end
    // so that TearDown does not remove the working folder of the process.
    fs::current_path(dir_);

    const std::vector<std::tuple<std::string, std::string, bool>> table{
        {"new", "./new", true},
        {"new", Path("new"), true},
        {"./new", "sub/../new", true},
        {"new", "sublink/../new", true},
        {"far/../new", "sub/new", true},
        {"far/../new", "new", false},
        {"lnk", "new", true},
        {"chain", "./new", true},
        {"sub/rel", "sub/new", true},
        {"sub/rel", "new", false},
        {"new", "other", false},
        {"new", "new2", false},
        // Nothing can be made where the system cannot reach: such a name
        // matches nothing, not even itself.
        {"nodir/x", "./nodir/x", false},
        {"nodir/../new", "new", false},
        {"file/../new", "new", false},
        {"loopA", "./loopA", false},
        {"loopA", "loopB", false},
        {"loopA/x", "loopB/x", false},
        {"loopA/../new", "new", false},
    };
    // Each pair is checked both ways, since IsSameFileAs looks at file_ first and compares
    // futureFile_ only when neither side reached a file.
    const auto expectTable =
        [](const std::vector<std::tuple<std::string, std::string, bool>>& rows) {
            for (const auto& [a, b, same] : rows) {
                EXPECT_EQ(FileIdentity{a}.IsSameFileAs(FileIdentity{b}), same) << a << " " << b;
                EXPECT_EQ(FileIdentity{b}.IsSameFileAs(FileIdentity{a}), same) << b << " " << a;
            }
        };
    expectTable(table);

    // A working folder that was removed: the system still takes ".." from
    // it to its parent, and nothing can be made in it.
    fs::create_directory(Path("gone"));
    fs::current_path(Path("gone"));
    // From here on the working folder has no name, so Path("gone/new") reaches no folder and
    // matches nothing.
    fs::remove(Path("gone"));
    expectTable({{"../new", Path("new"), true},
                 {"../sub/../new", "../new", true},
                 {"../lnk", Path("new"), true},
                 {"../hard", Path("link"), true},
                 {"new", Path("new"), false},
                 {"new", Path("gone/new"), false}});
    // Restores the working folder before TearDown removes dir_.
    fs::current_path(saved);
}

TEST_F(FileIdentityTest, AStandardStreamIsTheFileOpenOnItAndADashAPlainName)
{
    // A copy of stdin is kept so that the test process gets its own stdin back after the loop.
    const int saved = ::dup(STDIN_FILENO);
    for (const std::string& onStdin : {Path("file"), std::string{"/dev/null"}}) {
        const int fd = ::open(onStdin.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::dup2(fd, STDIN_FILENO), STDIN_FILENO);
        ::close(fd);
        // NamedFileIdentities finds each identity when it is built, so the stream added below is
        // seen as dup2 left it in this round.
        NamedFileIdentities inputs{{Path("other"), "-"}};
        // Only the stream the run reads: "-" is a file of the working folder.
        EXPECT_EQ(inputs.FirstSameFileAs(FileIdentity{Path("link")}), std::nullopt) << onStdin;
        const auto found =
            inputs.AddStream(STDIN_FILENO).FirstSameFileAs(FileIdentity{Path("link")});
        // /dev/null on stdin is a character device, so OfStream gives no file and nothing matches;
        // file on stdin matches link by device and inode.
        EXPECT_EQ(found.value_or("none"), onStdin == "/dev/null" ? "none" : "stdin") << onStdin;
        EXPECT_FALSE(FileIdentity{"-"}.IsSameFileAs(FileIdentity{Path("file")}));
    }
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The pipe has no name in the folder tree, so /proc/self/fd is the name that leads to it, and
    // stat through it reaches the pipe the descriptor holds.
    const std::string writeEnd = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
    EXPECT_TRUE(FileIdentity{writeEnd}.IsSameFileAs(FileIdentity::OfStream(pipeEnds[1])));
    const NamedFileIdentities names{{Path("other"), Path("file")}};
    // hard and file share an inode, so the second name is found, named as it was given.
    EXPECT_EQ(names.FirstSameFileAs(FileIdentity{Path("hard")}), Path("file"));
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST_F(FileIdentityTest, LinkedFileNameIsWhereTheLinksAtTheLastPartLead)
{
    // A relative target is joined to the link's folder part as text, so the expected names keep
    // "sub/../" and "sublink/../" as they are.
    fs::create_symlink("../file", Path("sub/up"));    // relative: from the link's folder
    fs::create_symlink("sub/up", Path("chain"));      // a chain through it
    fs::create_symlink("missing", Path("dangling"));  // a file not made yet
    fs::create_symlink("loop", Path("loop"));
    // Only the last part is followed: nodir/x is no link and comes back unchanged, and loop, a
    // link to itself, stops at its own name after kMaxLinks steps.
    const std::vector<std::pair<std::string, std::string>> table{
        {Path("file"), Path("file")},          {Path("link"), Path("file")},
        {Path("sub/up"), Path("sub/../file")}, {Path("sublink/up"), Path("sublink/../file")},
        {Path("chain"), Path("sub/../file")},  {Path("dangling"), Path("missing")},
        {Path("sublink"), Path("sub")},        {Path("nodir/x"), Path("nodir/x")},
        {Path("loop"), Path("loop")},  // the system gives up, and so does the chain
    };
    for (const auto& [name, linked] : table) EXPECT_EQ(LinkedFileName(name), linked) << name;
}
