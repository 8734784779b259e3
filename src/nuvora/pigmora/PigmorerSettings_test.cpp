/*
 * Tests PigmorerSettings in two ways. Settings runs a real argument list through the pigmora
 * interface's parser, so the names and the -j thread count come out as parsing gives them. Problem
 * fills in the three names by hand and checks SettingsProblem on its own. The problem cases create
 * real files in a temporary directory, because the same-file check compares files, not just names.
 */
#include "nuvora/pigmora/PigmorerSettings.h"

#include <gtest/gtest.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli2/CommandLineParser.h"
#include "cli2/Results.h"
#include "nuvora/pigmora/PigmorerInterface.h"
#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::Selvo;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::CLI_v2::internal::CommandLineParser;

namespace {

PigmorerSettings Settings(std::vector<std::string> args)
{
    // The program name goes first, in the place of argv[0], so the three positional values follow
    // it.
    args.insert(args.begin(), "pigmora");
    const CommandLineParser parser{PigmorerInterface()};
    return PigmorerSettings{parser.Parse(args)};
}

std::string Problem(const std::string& info, const std::string& in, const std::string& out)
{
    PigmorerSettings settings;
    settings.readInfoFile = info;
    settings.inputBam = in;
    settings.outputBam = out;
    // No problem comes back as the empty string, so a table row expects "" for usable names.
    return SettingsProblem(settings).value_or("");
}

}  // namespace

TEST(PigmorerSettingsTest, NamesAndWriterThreadsFromTheCommandLine)
{
    const auto s = Settings({"info.txt", "in.bam", "out.bam"});
    EXPECT_EQ(s.readInfoFile, "info.txt");
    EXPECT_EQ(s.inputBam, "in.bam");
    EXPECT_EQ(s.outputBam, "out.bam");
    EXPECT_EQ(Settings({"-j", "1", "i", "a", "b"}).writerThreads, 1u);
    // 0 asks for one thread per processor, and so does leaving -j out.
    EXPECT_EQ(s.writerThreads, static_cast<uint64_t>(get_nprocs()));
    // Both -j 0 and leaving -j out give get_nprocs(), so this value matches the one checked just
    // above.
    EXPECT_EQ(Settings({"-j", "0", "i", "a", "b"}).writerThreads, s.writerThreads);
    // With only two positional values the output name is missing, and the constructor's lookup
    // throws instead of giving an empty name.
    EXPECT_THROW(Settings({"info.txt", "in.bam"}), std::out_of_range);
}

TEST(PigmorerSettingsTest, ProblemsAreFoundBeforeAnyFileIsOpened)
{
    const TempDirectory dir;
    const std::string input = dir.Write("a.bam", "input");
    const std::string link = dir.File("link.bam");
    // ::link makes a hard link, which is a second directory entry for the same file as a.bam, not
    // a copy.
    ASSERT_EQ(::link(input.c_str(), link.c_str()), 0);
    // The message names both files after its own text.
    const auto same = [](const std::string& out, const std::string& in) {
        return "Input and Output cannot be the same file, see usage. (output file " + out +
               " is the input file " + in + ")";
    };
    // c.bam.bai exists already, so writing the output c.bam would put its index over it. The
    // message then names that index twice, once as the output and once as the input.
    const std::string indexed = dir.Write("c.bam.bai", "input");
    const std::vector<std::vector<std::string>> table{
        {"", "", "", "Missing input read info file, see usage."},
        {"i", "", "", "Missing input bam file, see usage."},
        {"i", "a", "", "Missing output bam file, see usage."},
        {"i", "a.bam", "a.bam", same("a.bam", "a.bam")},
        // The same file under another name: equal device and inode.
        {"i", input, dir.Path().string() + "/./a.bam",
         same(dir.Path().string() + "/./a.bam", input)},
        {"i", input, link, same(link, input)},
        // The index would take the input's name.
        {"i", indexed, dir.File("c.bam"), same(indexed, indexed)},
        // A file under the temporary name is replaced, never written.
        {"i", dir.Write("b.bam.tmp", "input"), dir.File("b.bam"), ""},
        {"i", input, "-",
         "Output bam file cannot be the standard output (\"-\"): it is indexed after writing, see "
         "usage."},
        {"i", input, dir.File("new.bam"), ""},
        {"i", "-", dir.File("new.bam"), ""}};
    // Streaming the output name makes a failing row easy to identify.
    for (const auto& row : table) EXPECT_EQ(Problem(row[0], row[1], row[2]), row[3]) << row[2];
}
