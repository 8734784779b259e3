/*
 * Runs the built tovra as a child of the shell and compares its exit status, standard output and
 * standard error with golden help texts, the version text and exact error lines. SetUp gives each
 * test a fresh temporary folder. Tovra runs every command from that folder, so the captured files
 * and any relative log file land there, and TearDown removes it afterwards. Golden reads expected
 * help from the kuprel cli2 testdata in the source tree, so a change to the help layout must also
 * be made in those files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/wait.h>

#include "nuvora/ProgramVersion.h"

namespace {

// A file that cannot be opened yields an empty string: the failed stream inserts no characters.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Golden(const std::string& name)
{
    return ReadFile(std::string{TOVRA_SOURCE_DIR} + "/subprojects/kuprel/src/cli2/testdata/" +
                    name);
}

/// What one run of tovra left behind.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

/// Runs tovra with the arguments (single-quoted for the shell), standard
/// output and standard error each into a file, so both are pipes-or-files
/// and the help width is 79.
class TovraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in the buffer itself, so `pattern` then holds the created
        // folder's real name; ASSERT_NE stops the test when no folder could be made.
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(dir_); }

    Outcome Tovra(const std::vector<std::string>& args) const
    {
        // The cd makes relative names such as "run.log" resolve inside dir_. Every argument is
        // single-quoted, so an empty argument still arrives as one argument ('').
        std::string command = std::string{"cd '"} + dir_.string() + "' && '" + TOVRA_BINARY + "'";
        for (const std::string& arg : args) command += " '" + arg + "'";
        // An empty standard input keeps the tool from ever waiting on the terminal.
        command += " >stdout.txt 2>stderr.txt </dev/null";
        const int raw = std::system(command.c_str());
        // A run ended by a signal maps to 128 plus the signal number, as shells report it, so a
        // crash cannot pass as status 0.
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return {status, ReadFile(dir_ / "stdout.txt"), ReadFile(dir_ / "stderr.txt")};
    }

    std::filesystem::path dir_;
};

}  // namespace

TEST_F(TovraTest, HelpOfTheMultiTool)
{
    // Help wins whether no tool is named, the tool is unknown, or --version follows it: all five
    // print the multi-tool help.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"-h"},
                                                 {"--help"},
                                                 {"bogus", "--help"},
                                                 {"--help", "--version"}}) {
        const Outcome run = Tovra(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, Golden("tovra_help.txt"));
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(TovraTest, VersionLines)
{
    const std::string version = Nuvora::Selvo::VersionText() + "\n";
    EXPECT_TRUE(std::regex_match(version, std::regex{R"(0\.1\.2 \(commit [0-9a-f]{7}\)\n)"}));
    // Each row expects the tool's prefix followed by the exact version text checked above. A
    // --version before -h wins, even after an unknown tool; in the help tests the flag given first
    // wins too.
    const std::vector<std::pair<std::vector<std::string>, std::string>> table{
        {{"--version"}, "tovra "},
        {{"bogus", "--version", "-h"}, "tovra "},
        {{"cluster", "--version"}, "tovra cluster "},
        {{"pigmora", "--version"}, "tovra pigmora "}};
    for (const auto& [args, name] : table) {
        const Outcome run = Tovra(args);
        EXPECT_EQ(run.status, 0) << args[0];
        EXPECT_EQ(run.out, name + version);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(TovraTest, ToolHelp)
{
    // Naming pigmora with nothing else prints its help instead of a missing-argument error.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"pigmora"},
                                                 {"pigmora", "-h"},
                                                 {"pigmora", "--help", "--version"}}) {
        const Outcome run = Tovra(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, Golden("tovra_pigmora_help.txt"));
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(TovraTest, UnknownToolsAreRefused)
{
    // Tool names are matched case-sensitively, an option-like word in the tool position counts as
    // a tool name, and the empty argument is refused as ''.
    for (const std::string& tool : std::vector<std::string>{"bogus", "Cluster", "--help=yes", ""}) {
        const Outcome run = Tovra({tool});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tovra ERROR: [kuprel] command line ERROR: unknown tool '" + tool +
                               "' requested\n");
    }
}

TEST_F(TovraTest, ErrorsBeforeTheRunnerEndWithStatusOne)
{
    // Parser and log-level errors come out bare with their kuprel prefix. The bad -j value is
    // reported under the tool's own prefix, naming the option. Every row ends with status 1 and an
    // empty standard output.
    const std::vector<std::pair<std::vector<std::string>, std::string>> table{
        {{"pigmora", "--bogus"}, "[kuprel] command line parser ERROR: unknown option 'bogus'\n"},
        {{"pigmora", "-j"},
         "[kuprel] command line parser ERROR: value is missing for option 'j'\n"},
        {{"pigmora", "--log-level", "warn", "a", "b", "c"},
         "[kuprel] logging ERROR: invalid log level 'warn'\n"},
        {{"pigmora", "-j", "4x", "a", "b", "c"},
         "tovra pigmora ERROR: option -j: [kuprel] string utility ERROR: cannot convert string "
         "'4x' to number, suffix 'x' is not a recognized multipler.\n"}};
    for (const auto& [args, text] : table) {
        const Outcome run = Tovra(args);
        EXPECT_EQ(run.status, 1) << args[1];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, text);
    }
}

TEST_F(TovraTest, ToolRunsLogToTheLogFile)
{
    // With --log-file even the fatal failure to read "a" goes only to the log, leaving standard
    // error empty.
    const Outcome run = Tovra({"pigmora", "--log-file", "run.log", "a", "b", "c"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const std::string log = ReadFile(dir_ / "run.log");
    EXPECT_NE(log.find(" -|- FATAL -|- "), std::string::npos) << log;
    EXPECT_NE(log.find("tovra pigmora ERROR: Cannot open read info file: \"a\""), std::string::npos)
        << log;

    // A log file in a folder that does not exist cannot be opened, so that failure must reach
    // standard error and name the path.
    const Outcome missingDir =
        Tovra({"pigmora", "--log-file", "no/such/dir/run.log", "a", "b", "c"});
    EXPECT_EQ(missingDir.status, 1);
    EXPECT_NE(missingDir.err.find("no/such/dir/run.log"), std::string::npos) << missingDir.err;
}
