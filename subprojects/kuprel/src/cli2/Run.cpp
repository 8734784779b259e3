#include "cli2/Run.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "cli2/BuiltInOptions.h"
#include "cli2/CommandLineParser.h"
#include "cli2/HelpPrinter.h"
#include "cli2/MultiToolHelpPrinter.h"
#include "logging/LogMessage.h"
#include "utility/Alarm.h"
#include "utility/AlarmException.h"
#include "utility/NamedOutput.h"

namespace Nuvora {
namespace CLI_v2 {
namespace {

using internal::BuiltInOptions;

/// The source file that the run's own log statements name.
constexpr const char* runSource = "../subprojects/kuprel/src/cli2/CLI";

std::vector<std::string> ArgumentList(int argc, char* argv[])
{
    return std::vector<std::string>(argv, argv + argc);
}

/// The run's log configuration. Without a "log-level" from the command line
/// the interface's level stays, and the results learn which level is in force.
Logging::LogConfig RunLogConfig(const Interface& interface, Results& results)
{
    Logging::LogConfig config = interface.LogConfig();
    if (interface.LogLevelOption() && results[BuiltInOptions::LogLevel].IsUserProvided()) {
        config.level = results.LogLevel();
    } else {
        results.AddObservedValue("log-level", Logging::LogLevel{config.level}.Name(),
                                 ResultSource::DEFAULT);
    }
    return config;
}

/// The log file the run's logger is to open; empty for standard error.
std::string LogFileOf(const Interface& interface, const Results& results)
{
    return interface.LogFileOption() ? results.LogFile() : std::string{};
}

/// Why the log or alarms file may not be opened (see LogTargetClash);
/// asked before either is opened, so a refused one stays as it was.
std::optional<std::string> LogTargetProblem(const Interface& interface, const Results& results)
{
    const std::string logFile = LogFileOf(interface, results);
    const std::string alarmsFile = results.AlarmsFile();
    if (logFile.empty() && alarmsFile.empty()) return std::nullopt;
    return LogTargetClash(logFile, alarmsFile, results.FoundRunFiles());
}

std::unique_ptr<Logging::Logger> RunLogger(const Interface& interface, const Results& results,
                                           const Logging::LogConfig& config)
{
    const std::string logFile = LogFileOf(interface, results);
    if (!logFile.empty()) return std::make_unique<Logging::Logger>(logFile, config);
    return std::make_unique<Logging::Logger>(std::cerr, config);
}

/// Says on standard error that the log file could not be written, why, and
/// where its lines went: the run's work is done (its outputs written) or it
/// failed, whatever became of the log.
void ReportLostLog(const std::string& appName, const std::string& logFile, int error, bool workDone)
{
    std::cerr << appName << " ERROR: could not write log file '" << logFile << "'";
    if (error != 0) std::cerr << "\n  reason: " << std::strerror(error);
    std::cerr << "\n  " << (workDone ? "the run's outputs were written" : "the run failed")
              << "; its log lines went to standard error from the first one that could not be "
                 "written\n";
}

/// What the runner left: its status, and the alarm of its failure when the
/// run is to write one.
struct RunnerOutcome {
    int status = 1;
    std::optional<Utility::Alarm> alarm;
};

/// Calls the runner; an exception that leaves it is logged at FATAL, made
/// into an alarm when `wantAlarm`, and gives status 1.
RunnerOutcome CallRunner(const ResultsHandler& handler, const Results& results,
                         const std::string& appName, bool wantAlarm)
{
    RunnerOutcome outcome;
    try {
        outcome.status = handler(results);
    } catch (const Utility::AlarmException& e) {
        Logging::LogMessage(e.SourceFilename(), e.FunctionName(), e.LineNumber(),
                            Logging::LogLevel::FATAL, Logging::Logger::Current())
            << appName << " ERROR: " << e.Message();
        if (wantAlarm)
            outcome.alarm.emplace(e.Name(), e.Message(), e.Severity(), e.Info(), e.Exception());
    } catch (const std::exception& e) {
        Logging::LogMessage(runSource, "Run", 132, Logging::LogLevel::FATAL,
                            Logging::Logger::Current())
            << appName << " ERROR: " << e.what();
        if (wantAlarm) outcome.alarm.emplace(appName, e.what(), "FATAL", "", "std::exception");
    } catch (...) {
        Logging::LogMessage(runSource, "Run", 138, Logging::LogLevel::FATAL,
                            Logging::Logger::Current())
            << "caught unknown exception type";
        if (wantAlarm) outcome.alarm.emplace(appName, "", "FATAL", "", "unknown exception");
    }
    return outcome;
}

/// Writes the alarms file holding `alarm`; false, said on standard error
/// with the system's reason as for the log, when it cannot be opened or
/// written. The JSON text is made first: an alarm that cannot be written as
/// JSON throws before the file is touched.
bool WriteAlarmsFile(const std::string& appName, const std::string& path,
                     const Utility::Alarm& alarm)
{
    std::ostringstream text;
    Utility::Alarm::WriteAlarms(text, {alarm});
    Utility::NamedOutput file{path};
    int error = file.OpenError();
    if (file.IsOpen()) {
        errno = 0;
        file.Stream() << text.str() << std::flush;
        if (file.Stream()) return true;
        error = errno;
    }
    std::cerr << appName << " ERROR: could not write alarms file '" << path << "'";
    if (error != 0) std::cerr << "\n  reason: " << std::strerror(error);
    std::cerr << "\n  the run failed; its error is in the log only\n";
    return false;
}

void PrintMultiToolHelp(const MultiToolInterface& multiTool)
{
    std::cout << internal::MultiToolHelpPrinter{multiTool};
}

}  // namespace

int Run(const std::vector<std::string>& args, const Interface& interface,
        const ResultsHandler& handler)
{
    if (args.size() == 1 && interface.HasRequiredPosArgs()) {
        std::cout << internal::HelpPrinter{interface};
        return 0;
    }

    const internal::CommandLineParser parser{interface};
    Results results = parser.Parse(args);
    if (results[BuiltInOptions::Help]) {
        std::cout << internal::HelpPrinter{interface};
        return 0;
    }
    if (results[BuiltInOptions::Version]) {
        interface.PrintVersion();
        return 0;
    }
    parser.CheckPositionalArguments(results);

    // The level in force is settled first: the run's files may depend on it.
    // They are found once, whether or not a log file is named: the runner
    // works from what was read to find them.
    const Logging::LogConfig config = RunLogConfig(interface, results);
    if (const RunFilesFinder& finder = interface.RunFilesFinder())
        results.FoundRunFiles(finder(results));
    if (const std::optional<std::string> problem = LogTargetProblem(interface, results)) {
        std::cerr << interface.ApplicationName() << " ERROR: " << *problem << '\n';
        return 1;
    }
    const std::string alarmsPath = results.AlarmsFile();
    const bool passthrough = results.AllowExceptionsPassthrough();
    const std::unique_ptr<Logging::Logger> logger = RunLogger(interface, results, config);
    if (!logger->IsOpen()) {
        std::cerr << interface.ApplicationName() << " ERROR: cannot open log file '"
                  << results.LogFile() << "'";
        if (logger->OpenError() != 0)
            std::cerr << "\n  reason: " << std::strerror(logger->OpenError());
        std::cerr << '\n';
        return 1;
    }
    Logging::Logger::Current(logger.get());

    if (passthrough) return handler(results);
    const RunnerOutcome outcome =
        CallRunner(handler, results, interface.ApplicationName(), !alarmsPath.empty());
    // The log is complete before the alarm is written: the two may share a
    // stream, and the failure's FATAL line comes first.
    logger->Stop();
    bool lost =
        outcome.alarm && !WriteAlarmsFile(interface.ApplicationName(), alarmsPath, *outcome.alarm);
    // A log that lost lines is a failed run, even when the work succeeded:
    // the lines went to standard error, and so does the reason.
    if (logger->WriteFailed()) {
        ReportLostLog(interface.ApplicationName(), results.LogFile(), logger->WriteError(),
                      outcome.status == 0);
        lost = true;
    }
    return lost ? 1 : outcome.status;
}

int Run(int argc, char* argv[], const Interface& interface, const ResultsHandler& handler)
{
    return Run(ArgumentList(argc, argv), interface, handler);
}

int Run(const std::vector<std::string>& args, const MultiToolInterface& multiTool)
{
    // Without even a program name there is nothing to dispatch: show the help.
    if (args.size() <= 1) {
        PrintMultiToolHelp(multiTool);
        return 0;
    }
    if (multiTool.HasTool(args[1])) {
        const Tool& tool = multiTool.ToolInterface(args[1]);
        return Run(std::vector<std::string>(args.begin() + 1, args.end()), tool.interface,
                   tool.runner);
    }
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            PrintMultiToolHelp(multiTool);
            return 0;
        }
        if (arg == "--version") {
            multiTool.PrintVersion();
            return 0;
        }
    }
    std::cerr << multiTool.ApplicationName()
              << " ERROR: [kuprel] command line ERROR: unknown tool '" << args[1]
              << "' requested\n";
    return 1;
}

int Run(int argc, char* argv[], const MultiToolInterface& multiTool)
{
    return Run(ArgumentList(argc, argv), multiTool);
}

}  // namespace CLI_v2
}  // namespace Nuvora
