/*
 * Exercises both Run entry points end to end. Each RunTest case points std::cout and std::cerr at
 * string streams and works in a fresh temporary directory, so a test can read back exactly what
 * Run printed and which files it left behind. TearDown restores the streams and deletes the
 * directory. Log output is matched against LogLine regexes, and alarms files are parsed as JSON.
 */
#include "cli2/Run.h"

#include <gtest/gtest.h>

#include <any>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include <stdlib.h>

#include "cli2/BuiltInOptions.h"
#include "cli2/HelpPrinter.h"
#include "logging/LogMessage.h"
#include "utility/AlarmException.h"

using namespace Nuvora;
using namespace Nuvora::CLI_v2;

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The log line layout with the level, function and text given.
std::regex LogLine(const std::string& level, const std::string& function, const std::string& text)
{
    // Only the level, function and text vary. Callers escape regex characters in the function
    // themselves, as in "operator\\(\\)". Used with regex_match, the pattern must cover the whole
    // of the captured output, so an extra line makes the test fail.
    return std::regex{R"(>\|> \d{8} \d{2}:\d{2}:\d{2}\.\d{3} -\|- )" + level + " -\\|- " +
                      function + R"( -\|- 0x[0-9a-f]+\|\| -\|- )" + text};
}

/// A tool that exists only in these tests, run with standard output and
/// standard error captured, in a temporary working directory.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "run_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and creates a directory of that unique name. On
        // failure, ASSERT_NE returns from SetUp before the streams are redirected.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // rdbuf returns the previous buffer, which is kept so TearDown can put it back. Run's
        // output then lands in out_ and err_.
        oldOut_ = std::cout.rdbuf(out_.rdbuf());
        oldErr_ = std::cerr.rdbuf(err_.rdbuf());
    }

    void TearDown() override
    {
        std::cout.rdbuf(oldOut_);
        std::cerr.rdbuf(oldErr_);
        // The streams are restored first; then the directory and any log or alarms file a test
        // made are removed.
        std::filesystem::remove_all(dir_);
    }

    // requiredArgument decides whether a bare tool name is answered with help instead of calling
    // the runner.
    static Interface TestTool(bool requiredArgument = false)
    {
        Interface interface {
            "test tool", "A tool for tests.", "9.9"
        };
        interface.AddPositionalArgument(
            PositionalArgument{R"({"name": "input", "description": "In.", "required": )" +
                               std::string{requiredArgument ? "true" : "false"} + "}"});
        return interface;
    }

    /// Runs the test tool with the arguments after its name.
    int RunTool(std::vector<std::string> args, const ResultsHandler& runner,
                const Interface& interface = TestTool())
    {
        // Run expects the name the tool was started under as the first argument, so it is put in
        // front here.
        args.insert(args.begin(), "test tool");
        return CLI_v2::Run(args, interface, runner);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::streambuf* oldOut_ = nullptr;
    std::streambuf* oldErr_ = nullptr;
};

// This failing runner throws a standard exception with the text "boom", which the failure and
// alarm tests look for.
int Throws(const Results&)
{
    throw std::runtime_error{"boom"};
}

}  // namespace

TEST_F(RunTest, HelpAndVersionAreAnsweredWithoutTheRunner)
{
    int calls = 0;
    const ResultsHandler counted = [&calls](const Results&) {
        ++calls;
        return 3;
    };
    std::ostringstream help;
    help << internal::HelpPrinter{TestTool(true)};

    // The tool has a required positional argument, so a bare name prints help.
    EXPECT_EQ(RunTool({}, counted, TestTool(true)), 0);
    // With both options given, help wins even though "--version" comes first: the expected output
    // holds two help texts and no version line.
    EXPECT_EQ(RunTool({"--version", "--help"}, counted), 0);
    EXPECT_EQ(out_.str(), help.str() + internal::HelpPrinter{TestTool()}.Text());
    out_.str("");
    EXPECT_EQ(RunTool({"--version"}, counted), 0);
    EXPECT_EQ(out_.str(), "test tool 9.9\n");
    EXPECT_EQ(calls, 0);

    // Without a required argument, a bare name reaches the runner, and the runner's value 3
    // becomes the status.
    EXPECT_EQ(RunTool({}, counted), 3);  // no required argument: the runner runs
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(RunTest, LogLevelInForceIsWrittenBack)
{
    std::string seen;
    bool userGiven = true;
    const ResultsHandler runner = [&](const Results& results) {
        const Result& level = results[internal::BuiltInOptions::LogLevel];
        seen = static_cast<std::string>(level);
        userGiven = level.IsUserProvided();
        NUVORA_LOG_INFO << "info line";
        return 0;
    };
    // With no "--log-level", the runner sees the default "WARN" marked as not user provided. The
    // INFO line is below that level, so nothing is written.
    EXPECT_EQ(RunTool({}, runner), 0);
    EXPECT_EQ(seen, "WARN");
    EXPECT_FALSE(userGiven);
    EXPECT_EQ(err_.str(), "");

    // An empty "--log-file" sends the log to standard error. The lambda's function name shows as
    // "operator()".
    EXPECT_EQ(RunTool({"--log-level", "INFO", "--log-file", ""}, runner), 0);
    EXPECT_EQ(seen, "INFO");
    EXPECT_TRUE(userGiven);
    EXPECT_TRUE(std::regex_match(err_.str(), LogLine("INFO", "operator\\(\\)", "info line\n")))
        << err_.str();
}

TEST_F(RunTest, RunnerFailuresGiveOneFatalLineAndStatusOne)
{
    // The FATAL line names "Run" as its function, and the directory staying empty shows that no
    // log or alarms file was created.
    EXPECT_EQ(RunTool({}, Throws), 1);
    EXPECT_TRUE(std::regex_match(err_.str(), LogLine("FATAL", "Run", "test tool ERROR: boom\n")))
        << err_.str();
    EXPECT_TRUE(std::filesystem::is_empty(dir_));

    err_.str("");
    // A non-standard exception gives a fixed text without the "<tool name> ERROR:" prefix.
    EXPECT_EQ(RunTool({}, [](const Results&) -> int { throw 42; }), 1);
    EXPECT_TRUE(
        std::regex_match(err_.str(), LogLine("FATAL", "Run", "caught unknown exception type\n")))
        << err_.str();

    err_.str("");
    // Calling an empty std::function throws std::bad_function_call, whose message the library
    // chooses, so only the prefix is searched for.
    EXPECT_EQ(RunTool({}, ResultsHandler{}), 1);  // no callable: a standard exception
    EXPECT_TRUE(std::regex_search(err_.str(), LogLine("FATAL", "Run", "test tool ERROR: ")));

    err_.str("");
    EXPECT_EQ(RunTool({},
                      [](const Results&) -> int {
                          // The AlarmException's function ("Deep") replaces "Run" in the log line,
                          // and its message follows the tool name.
                          throw Utility::AlarmException{"x.cpp",      "Deep",  7,      "alarm name",
                                                        "went wrong", "ERROR", "info", "kind"};
                      }),
              1);
    EXPECT_TRUE(
        std::regex_match(err_.str(), LogLine("FATAL", "Deep", "test tool ERROR: went wrong\n")))
        << err_.str();
}

TEST_F(RunTest, AlarmsFileHoldsOneAlarm)
{
    // This pattern matches a version-4 UUID in lowercase hex.
    const std::regex uuid4{"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"};
    const std::string path = Path("out.json");
    auto alarmOf = [&](const ResultsHandler& runner) {
        EXPECT_EQ(RunTool({"--alarms", path}, runner), 1);
        const std::string text = ReadFile(path);
        // Nine newlines with ']' as the last character mean ten lines and no trailing newline.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << text;  // ten lines
        EXPECT_EQ(text.back(), ']');
        return nlohmann::json::parse(text).at(0);
    };

    const nlohmann::json standard = alarmOf(Throws);
    EXPECT_EQ(standard.at("name"), "test tool");
    EXPECT_EQ(standard.at("message"), "boom");
    EXPECT_EQ(standard.at("severity"), "FATAL");
    // A std::runtime_error is recorded under the generic name "std::exception".
    EXPECT_EQ(standard.at("exception"), "std::exception");
    EXPECT_EQ(standard.at("owner"), "");
    EXPECT_TRUE(std::regex_match(standard.at("id").get<std::string>(), uuid4));

    const nlohmann::json unknown = alarmOf([](const Results&) -> int { throw 42; });
    EXPECT_EQ(unknown.at("message"), "");
    EXPECT_EQ(unknown.at("exception"), "unknown exception");
    // Each failed run gets a new id, so two alarms never share one.
    EXPECT_NE(unknown.at("id"), standard.at("id"));

    const nlohmann::json chosen = alarmOf([](const Results&) -> int {
        throw Utility::AlarmException{"x.cpp",      "Deep",  7,      "alarm name",
                                      "went wrong", "ERROR", "info", "kind"};
    });
    EXPECT_EQ(chosen.at("name"), "alarm name");
    EXPECT_EQ(chosen.at("message"), "went wrong");
    EXPECT_EQ(chosen.at("severity"), "ERROR");
    EXPECT_EQ(chosen.at("exception"), "kind");
    // The exception's "info" argument does not appear as a key in the alarm.
    EXPECT_FALSE(chosen.contains("info"));
}

TEST_F(RunTest, AlarmsFileThatCannotBeWrittenIsReportedWithTheReason)
{
    // Each row pairs a path with the errno expected. A missing parent directory gives ENOENT when
    // the file is opened; /dev/full gives ENOSPC when it is written.
    const std::vector<std::pair<std::string, int>> table{{Path("missing/out.json"), ENOENT},
                                                         {"/dev/full", ENOSPC}};
    for (const auto& [path, error] : table) {
        if (error == ENOSPC && !std::filesystem::exists(path)) continue;  // no /dev/full here
        // Reported after the log's last line, as a log file that cannot be
        // written is.
        err_.str("");
        EXPECT_EQ(RunTool({"--alarms", path}, Throws), 1);
        // The alarms error follows the FATAL line in the same captured output, so one regex_match
        // checks both and their order.
        EXPECT_TRUE(std::regex_match(
            err_.str(), LogLine("FATAL", "Run",
                                "test tool ERROR: boom\n"
                                "test tool ERROR: could not write alarms file '" +
                                    path + "'\n  reason: " + std::strerror(error) +
                                    "\n  the run failed; its error is in the log only\n")))
            << err_.str();
    }
    // Run does not create a missing parent directory for the alarms file.
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

TEST_F(RunTest, AlarmThatCannotBeWrittenLeavesRunAfterTheFatalLine)
{
    const ResultsHandler badText = [](const Results&) -> int {
        throw std::runtime_error{"bad \xff byte"};
    };
    // "\xff" is not valid UTF-8, so nlohmann::json throws type_error while building the alarm.
    // That exception leaves Run after the FATAL line has been written.
    EXPECT_THROW(RunTool({"--alarms", Path("out.json")}, badText), nlohmann::json::type_error);
    EXPECT_TRUE(
        std::regex_match(err_.str(), LogLine("FATAL", "Run", "test tool ERROR: bad \xff byte\n")));
    EXPECT_FALSE(std::filesystem::exists(Path("out.json")));  // the text fails before the file
}

TEST_F(RunTest, PassthroughLetsTheExceptionLeaveAfterQueuedLines)
{
    const ResultsHandler runner = [](const Results&) -> int {
        NUVORA_LOG_WARN << "before";
        throw std::runtime_error{"boom"};
    };
    // With passthrough, the runner's own exception leaves Run. The queued WARN line is still
    // written, there is no FATAL line, and no alarms file is created.
    EXPECT_THROW(RunTool({"--allow-exceptions-passthrough", "--alarms", Path("out.json")}, runner),
                 std::runtime_error);
    EXPECT_TRUE(std::regex_match(err_.str(), LogLine("WARN", "operator\\(\\)", "before\n")))
        << err_.str();
    EXPECT_FALSE(std::filesystem::exists(Path("out.json")));
}

TEST_F(RunTest, LogFileTakesTheLines)
{
    // With a log file, the FATAL line goes only to the file and standard error stays empty.
    EXPECT_EQ(RunTool({"--log-file", Path("run.log")}, Throws), 1);
    EXPECT_EQ(err_.str(), "");
    EXPECT_TRUE(std::regex_match(ReadFile(Path("run.log")),
                                 LogLine("FATAL", "Run", "test tool ERROR: boom\n")));

    int calls = 0;
    const std::string unopenable = Path("missing/run.log");
    // An unopenable log file stops the run before the runner is called. The status is 1 and the
    // reason is the system's strerror text.
    EXPECT_EQ(RunTool({"--log-file", unopenable}, [&calls](const Results&) { return ++calls; }), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(err_.str(), "test tool ERROR: cannot open log file '" + unopenable +
                              "'\n  reason: " + std::strerror(ENOENT) + "\n");
    err_.str("");
    // Path("") is the temporary directory with a trailing separator, and opening a directory as
    // the log gives EISDIR.
    EXPECT_EQ(RunTool({"--log-file", Path("")}, [&calls](const Results&) { return ++calls; }), 1);
    EXPECT_EQ(err_.str(), "test tool ERROR: cannot open log file '" + Path("") +
                              "'\n  reason: " + std::strerror(EISDIR) + "\n");
    EXPECT_EQ(calls, 0);
}

TEST_F(RunTest, LogFileThatCannotBeWrittenFailsTheRunOnStandardError)
{
    const std::string full = "/dev/full";
    if (!std::filesystem::exists(full)) GTEST_SKIP() << "no " << full;
    // Why, and what became of the run and of its lines.
    const auto lost = [&full](const std::string& run) {
        return "test tool ERROR: could not write log file '" + full +
               "'\n  reason: " + std::strerror(ENOSPC) + "\n  " + run +
               "; its log lines went to standard error from the first one that could not be "
               "written\n";
    };

    const auto warns = [](const Results&) {
        NUVORA_LOG_WARN << "one line";
        return 0;
    };
    // The runner returned 0, but the unwritable log still makes the status 1, and its line ends up
    // on standard error.
    EXPECT_EQ(RunTool({"--log-file", full}, warns), 1);
    EXPECT_TRUE(std::regex_match(
        err_.str(),
        LogLine("WARN", "operator\\(\\)", "one line\n" + lost("the run's outputs were written"))))
        << err_.str();

    // A failed run's own error reaches standard error instead of the full disk.
    err_.str("");
    EXPECT_EQ(RunTool({"--log-file", full}, Throws), 1);
    EXPECT_TRUE(std::regex_match(
        err_.str(), LogLine("FATAL", "Run", "test tool ERROR: boom\n" + lost("the run failed"))))
        << err_.str();

    // Nothing to write, nothing lost.
    err_.str("");
    // With no lines to write, the full device is never written to, so the status stays 0.
    EXPECT_EQ(RunTool({"--log-file", full}, [](const Results&) { return 0; }), 0);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(RunTest, LogAndAlarmsFilesThatAreFilesOfTheRunAreRefusedBeforeTheyAreOpened)
{
    const std::string input = Path("in.txt");
    const std::string output = Path("out.txt");
    std::ofstream{input} << "input";
    std::ofstream{output} << "earlier output";
    // The symlink reaches the input file, so comparing by file identity rather than name refuses
    // it.
    std::filesystem::create_symlink(input, Path("link.txt"));
    Interface interface = TestTool();
    interface.RunFilesFinder([&](const Results&) {
        // "missing.txt" and "new.txt" do not exist, yet they stay on the lists. The "./new.txt"
        // row shows that a file not yet created is still refused by its path.
        return RunFiles{{Path("missing.txt"), input}, {output, Path("new.txt")}};
    });

    const std::string log = Path("run.log");
    const std::vector<std::pair<std::vector<std::string>, std::string>> table{
        {{"--log-file", Path("link.txt")},
         "log file " + Path("link.txt") + " is the input file " + input},
        {{"--log-file", output}, "log file " + output + " is the output file " + output},
        {{"--log-file", Path("./new.txt")},
         "log file " + Path("./new.txt") + " is the output file " + Path("new.txt")},
        {{"--alarms", input}, "alarms file " + input + " is the input file " + input},
        {{"--log-file", log, "--alarms", Path("./run.log")},
         "log file " + log + " is the alarms file " + Path("./run.log")},
    };
    for (const auto& [options, message] : table) {
        err_.str("");
        int calls = 0;
        EXPECT_EQ(RunTool(
                      options, [&calls](const Results&) { return ++calls; }, interface),
                  1);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(err_.str(), "test tool ERROR: " + message + "\n");
        // Every refusal leaves the input and output files as they were, and creates neither
        // "new.txt" nor the log file.
        EXPECT_EQ(ReadFile(input) + ReadFile(output), "inputearlier output") << message;
        EXPECT_FALSE(std::filesystem::exists(Path("new.txt")));
        EXPECT_FALSE(std::filesystem::exists(log));
    }

    // A file of its own is the log file's, as ever.
    err_.str("");
    // Distinct log and alarms files are both written, and standard error stays empty.
    EXPECT_EQ(RunTool({"--log-file", log, "--alarms", Path("alarms.json")}, Throws, interface), 1);
    EXPECT_EQ(err_.str(), "");
    EXPECT_TRUE(
        std::regex_match(ReadFile(log), LogLine("FATAL", "Run", "test tool ERROR: boom\n")));
    EXPECT_NE(ReadFile(Path("alarms.json")), "");
}

TEST_F(RunTest, TheRunFilesAreFoundOnceAndHandedToTheRunner)
{
    Interface interface = TestTool();
    int finds = 0;
    // The counter shows how many times Run calls the finder, and readings carries a value through
    // to the runner.
    interface.RunFilesFinder([&finds](const Results&) {
        ++finds;
        RunFiles files{{"in.txt"}, {"out.txt"}};
        files.readings = std::string{"what the finder read"};
        return files;
    });
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--log-file", Path("run.log")}}) {
        finds = 0;
        std::string handed;
        EXPECT_EQ(RunTool(
                      options,
                      [&handed](const Results& results) {
                          handed = std::any_cast<std::string>(results.FoundRunFiles().readings);
                          return 0;
                      },
                      interface),
                  0);
        // The finder runs exactly once, with or without a log file. options.size() in the message
        // tells the two cases apart.
        EXPECT_EQ(finds, 1) << options.size();
        EXPECT_EQ(handed, "what the finder read") << options.size();
    }
}

TEST_F(RunTest, CurrentLoggerFallsBackToTheDefaultAfterTheRun)
{
    EXPECT_EQ(RunTool({}, [](const Results&) { return 0; }), 0);
    // Once Run returns, the current logger is the default one again.
    EXPECT_EQ(&Logging::Logger::Current(), &Logging::Logger::Default());
}

TEST_F(RunTest, ErrorsBeforeTheRunnerLeaveRun)
{
    // An unknown option throws runtime_error and a lowercase level throws invalid_argument. Both
    // are raised before any output, so nothing is printed.
    EXPECT_THROW(RunTool({"--bogus"}, Throws), std::runtime_error);
    EXPECT_THROW(RunTool({"--log-level", "warn"}, Throws), std::invalid_argument);
    EXPECT_EQ(out_.str() + err_.str(), "");
}

TEST_F(RunTest, MultiToolHandsTheLineToTheNamedTool)
{
    std::vector<std::string> seen;
    const ResultsHandler runner = [&seen](const Results& results) {
        seen = results.PositionalArguments();
        return 5;
    };
    MultiToolInterface multiTool{"multi", "Many tools.", "1.0"};
    // Two tools share a name; the first is chosen even though it is hidden.
    multiTool.AddTools({Tool{"first", TestTool(), runner, ToolVisibility::HIDDEN},
                        Tool{"first", TestTool(), Throws}});
    // The selected tool receives "first" as its name, so its parser leaves only "x" as a
    // positional argument.
    EXPECT_EQ(CLI_v2::Run({"prog", "first", "x"}, multiTool), 5);  // hidden, first of its name
    EXPECT_EQ(seen, std::vector<std::string>{"x"});

    // "--version" comes before "-h" in the line, so only the version line is printed.
    EXPECT_EQ(CLI_v2::Run({"prog", "--version", "-h"}, multiTool), 0);
    EXPECT_EQ(out_.str(), "multi 1.0\n");
    // A prefix of a tool name does not select that tool; the refusal goes to standard error with
    // status 1.
    EXPECT_EQ(CLI_v2::Run({"prog", "firs"}, multiTool), 1);
    EXPECT_EQ(err_.str(),
              "multi ERROR: [kuprel] command line ERROR: unknown tool 'firs' requested\n");
}
