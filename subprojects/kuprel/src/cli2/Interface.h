#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli2/Option.h"
#include "cli2/PositionalArgument.h"
#include "cli2/RunFiles.h"
#include "logging/LogConfig.h"
#include "logging/LogLevel.h"

namespace Nuvora {
namespace CLI_v2 {

class Interface;

/// One titled group of an interface's options (the title may be empty).
struct OptionGroup {
    std::string title;
    std::vector<internal::OptionData> options;
};

/// The argument of AddOptionGroup: a title and its option definitions.
struct OptionGroupDefinition {
    std::string title;
    std::vector<Option> options;
};

/// Prints an interface's version; called by Interface::PrintVersion.
using InterfaceVersionPrinter = std::function<void(const Interface&)>;

namespace internal {

/// Everything an Interface holds.
struct InterfaceData {
    /// Takes the built-in options in field order; the optional slots are
    /// filled, the verbose slot stays empty, the log configuration is the
    /// default (WARN) and the version printer the default printer.
    InterfaceData(std::string appName, std::string appDescription, std::string appVersion,
                  OptionData help, OptionData version, OptionData numThreads, OptionData logFile,
                  OptionData logLevel, OptionData alarms, OptionData exceptionPassthrough);

    std::string name;
    std::string description;
    std::string version;
    std::string example;
    std::string helpFooter;
    OptionData helpOption;
    OptionData versionOption;
    std::optional<OptionData> numThreadsOption;
    std::optional<OptionData> logFileOption;
    std::optional<OptionData> logLevelOption;
    std::optional<OptionData> alarmsOption;
    OptionData exceptionPassthroughOption;
    std::optional<OptionData> verboseOption;
    Logging::LogConfig logConfig;
    std::vector<OptionGroup> optionGroups;
    std::vector<PositionalArgumentData> positionalArguments;
    InterfaceVersionPrinter versionPrinter;
    RunFilesFinder runFilesFinder;  ///< none unless the tool sets one
};

/// Writes the name, a blank, the version text and a newline; no flush.
std::ostream& PrintDefaultVersion(const Interface& interface, std::ostream& out);
/// The same on standard output: the default version printer of an interface.
std::ostream& PrintDefaultVersion(const Interface& interface);

}  // namespace internal

/// The command-line description of one tool: name, description, version
/// text, option groups, positional arguments, the framework's built-in
/// options, log configuration and version printer. A plain copyable value.
///
///   Interface i{"tovra cluster", "Run clustering tool.", "0.1.2"};
///   i.AddOptionGroup("Input", {kMinReads, kKmerSize})
///    .AddPositionalArguments({kGuides, kReads, kPrefix});
///
/// Errors in reading a definition (see Option, PositionalArgument) pass
/// through the Add operations unchanged.
class Interface {
public:
    /// Throws std::runtime_error when the name is empty.
    Interface(std::string name, std::string description, std::string version);

    const std::string& ApplicationName() const { return data_.name; }
    const std::string& ApplicationDescription() const { return data_.description; }
    const std::string& ApplicationVersion() const { return data_.version; }

    const std::string& Example() const { return data_.example; }
    Interface& Example(std::string example);
    const std::string& HelpFooter() const { return data_.helpFooter; }
    Interface& HelpFooter(std::string footer);

    const internal::OptionData& HelpOption() const { return data_.helpOption; }
    const internal::OptionData& VersionOption() const { return data_.versionOption; }
    const std::optional<internal::OptionData>& NumThreadsOption() const
    {
        return data_.numThreadsOption;
    }
    const std::optional<internal::OptionData>& LogFileOption() const { return data_.logFileOption; }
    const std::optional<internal::OptionData>& LogLevelOption() const
    {
        return data_.logLevelOption;
    }
    const std::optional<internal::OptionData>& VerboseOption() const { return data_.verboseOption; }

    const Logging::LogConfig& LogConfig() const { return data_.logConfig; }
    Interface& LogConfig(const Logging::LogConfig& config);

    const std::vector<OptionGroup>& OptionGroups() const { return data_.optionGroups; }
    const std::vector<internal::PositionalArgumentData>& PositionalArguments() const
    {
        return data_.positionalArguments;
    }

    /// Every option in one list: the groups' options in order; then help,
    /// version, allow-exceptions-passthrough; then, when present,
    /// num-threads, log-level, log-file, verbose, alarms.
    std::vector<internal::OptionData> Options() const;

    /// Adds to the first group (made, untitled, when there is none yet).
    Interface& AddOption(const Option& option);
    Interface& AddOptions(const std::vector<Option>& options);
    /// Appends one group; a failing definition adds nothing.
    Interface& AddOptionGroup(const std::string& title, const std::vector<Option>& options);
    Interface& AddOptionGroup(const OptionGroupDefinition& group);
    Interface& AddPositionalArgument(const PositionalArgument& argument);
    Interface& AddPositionalArguments(const std::vector<PositionalArgument>& arguments);

    Interface& EnableVerboseOption();
    Interface& DisableNumThreadsOption();
    Interface& DisableLogFileOption();
    Interface& DisableLogLevelOption();

    /// The log-level option's default when the option is present, else the
    /// log configuration's level.
    Logging::LogLevel DefaultLogLevel() const;
    /// Sets the log-level option's default (when present) and the log
    /// configuration's level.
    Interface& DefaultLogLevel(Logging::LogLevel level);

    size_t NumRequiredPosArgs() const;
    bool HasRequiredPosArgs() const { return NumRequiredPosArgs() != 0; }

    /// Calls the version printer; an empty printer throws std::bad_function_call.
    void PrintVersion() const;
    Interface& VersionPrinter(const InterfaceVersionPrinter& printer);

    /// What tells a run's files, so that Run can refuse a log or alarms file
    /// that is one of them before opening it; empty by default (only the
    /// log file and the alarms file are then compared).
    const CLI_v2::RunFilesFinder& RunFilesFinder() const { return data_.runFilesFinder; }
    Interface& RunFilesFinder(CLI_v2::RunFilesFinder finder);

private:
    internal::InterfaceData data_;
};

}  // namespace CLI_v2
}  // namespace Nuvora
