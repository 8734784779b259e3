/*
 * Runs OutputNameCheck::Check over tables of output names: files, links, a folder, a FIFO and a
 * character device made in a temporary directory, and outputs compared with a redirected standard
 * input. ErrorOf turns the thrown message into text and returns empty text when the check passes.
 */
#include "rellix/files/OutputNameCheck.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

std::string ErrorOf(const std::vector<std::string>& outputs,
                    const Nuvora::Utility::NamedFileIdentities& inputs)
{
    try {
        OutputNameCheck::Check(outputs, inputs);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

std::string ErrorOf(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs)
{
    return ErrorOf(outputs, Nuvora::Utility::NamedFileIdentities{inputs});
}

}  // namespace

TEST(OutputNameCheckTest, RefusesOutputsThatAreInputsOrNoRegularFiles)
{
    const TempDirectory dir;
    const std::string input = dir.Write("in.txt", "input");
    const std::string other = dir.Write("other.txt", "other");
    fs::create_symlink(input, dir.File("link.txt"));
    fs::create_hard_link(input, dir.File("hard.txt"));
    fs::create_symlink(dir.File("nowhere"), dir.File("dangling.txt"));
    fs::create_directory(dir.File("folder"));
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::mknod(dir.File("null").c_str(), S_IFCHR | 0644, makedev(1, 3)), 0);
    // The inputs include a name not made yet and "-", which here is only a file of that name.
    const std::vector<std::string> inputs{dir.File("missing.txt"), "-", input};

    const auto same = [&](const std::string& name) {
        return "output file " + dir.File(name) + " is the input file " + input;
    };
    const auto notRegular = [&](const std::string& name) {
        return dir.File(name) + " exists and is not a regular file";
    };
    // The dangling link is replaceable because lstat sees the link itself; "./in.txt", the link
    // and the hard link are refused as the same file as in.txt.
    const std::vector<std::pair<std::string, std::string>> table{
        {"new.txt", ""},
        {"other.txt", ""},
        {"dangling.txt", ""},
        {"-", ""},
        {"in.txt", same("in.txt")},
        {"./in.txt", same("./in.txt")},
        {"link.txt", same("link.txt")},
        {"hard.txt", same("hard.txt")},
        {"folder", notRegular("folder")},
        {"fifo", notRegular("fifo")},
        {"null", notRegular("null")},
    };
    for (const auto& [name, error] : table) {
        const std::string output = name == "-" ? name : dir.File(name);
        // A new name comes first in each call, so the result shows the check reaching the second
        // output.
        EXPECT_EQ(ErrorOf({dir.File("new2.txt"), output}, inputs), error) << name;
    }
    // With no inputs only the replaceability check can fail, and a regular file passes it.
    EXPECT_EQ(ErrorOf({other}, {}), "");
}

TEST(OutputNameCheckTest, StandardInputThatReachesAnOutputIsRefused)
{
    const TempDirectory dir;
    const std::string out = dir.Write("out.bam", "output");
    fs::create_hard_link(out, dir.File("hard.bam"));
    const std::string other = dir.Write("other.bam", "other");
    const std::string refused = "output file " + out + " is the input file stdin";
    // hard.bam shares out.bam's inode, so standard input on hard.bam is refused as well; /dev/null
    // matches no output.
    const std::vector<std::pair<std::string, std::string>> table{
        {out, refused}, {dir.File("hard.bam"), refused}, {other, ""}, {"/dev/null", ""}};
    const int savedStdin = ::dup(STDIN_FILENO);
    for (const auto& [onStdin, error] : table) {
        const int fd = ::open(onStdin.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0) << onStdin;
        // dup2 puts each file on descriptor 0 so that AddStream sees it; the original standard
        // input was saved before the loop and is restored after it.
        ASSERT_EQ(::dup2(fd, STDIN_FILENO), STDIN_FILENO);
        ::close(fd);
        Nuvora::Utility::NamedFileIdentities inputs{std::vector<std::string>{}};
        // The refusal names out, the output that is the same file as standard input, and calls
        // that input "stdin".
        EXPECT_EQ(ErrorOf({dir.File("new.bam"), out}, inputs.AddStream(STDIN_FILENO)), error)
            << onStdin;
        // Without the stream, "-" is the file of that name.
        EXPECT_EQ(ErrorOf({dir.File("new.bam"), out}, {"-"}), "") << onStdin;
    }
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
}
