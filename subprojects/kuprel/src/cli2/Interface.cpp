/*
 * Holds a tool's command-line definition in one InterfaceData: name, description, version, option
 * groups, positional arguments, built-in options, log settings and the version printer. The
 * built-in options start from the BuiltInOptions definitions; verbose stays off until it is
 * enabled, while num threads, log file and log level can be removed. Setters return the interface
 * so that calls chain, and Options() flattens every group and every present built-in into one
 * list.
 */
#include "cli2/Interface.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "cli2/BuiltInOptions.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {

// The default version printer writes to standard output; VersionPrinter replaces it.
InterfaceData::InterfaceData(std::string appName, std::string appDescription,
                             std::string appVersion, OptionData help, OptionData version,
                             OptionData numThreads, OptionData logFile, OptionData logLevel,
                             OptionData alarms, OptionData exceptionPassthrough)
    : name{std::move(appName)},
      description{std::move(appDescription)},
      version{std::move(appVersion)},
      helpOption{std::move(help)},
      versionOption{std::move(version)},
      numThreadsOption{std::move(numThreads)},
      logFileOption{std::move(logFile)},
      logLevelOption{std::move(logLevel)},
      alarmsOption{std::move(alarms)},
      exceptionPassthroughOption{std::move(exceptionPassthrough)},
      versionPrinter{[](const Interface& interface) { PrintDefaultVersion(interface); }}
{
}

// Writes the name, a blank, the version and a newline.
std::ostream& PrintDefaultVersion(const Interface& interface, std::ostream& out)
{
    return out << interface.ApplicationName() << ' ' << interface.ApplicationVersion() << '\n';
}

std::ostream& PrintDefaultVersion(const Interface& interface)
{
    return PrintDefaultVersion(interface, std::cout);
}

}  // namespace internal

// No verbose option is passed, so it stays empty until EnableVerboseOption. The check runs after
// the data is built, and an empty name throws, so no Interface without a name is ever made.
Interface::Interface(std::string name, std::string description, std::string version)
    : data_{std::move(name),
            std::move(description),
            std::move(version),
            internal::OptionData{internal::BuiltInOptions::Help},
            internal::OptionData{internal::BuiltInOptions::Version},
            internal::OptionData{internal::BuiltInOptions::NumThreads},
            internal::OptionData{internal::BuiltInOptions::LogFile},
            internal::OptionData{internal::BuiltInOptions::LogLevel},
            internal::OptionData{internal::BuiltInOptions::Alarms},
            internal::OptionData{internal::BuiltInOptions::ExceptionPassthrough}}
{
    if (data_.name.empty()) {
        throw std::runtime_error{
            "[kuprel] command line interface ERROR: application name must not be empty"};
    }
}

Interface& Interface::Example(std::string example)
{
    data_.example = std::move(example);
    return *this;
}

Interface& Interface::HelpFooter(std::string footer)
{
    data_.helpFooter = std::move(footer);
    return *this;
}

Interface& Interface::LogConfig(const Logging::LogConfig& config)
{
    data_.logConfig = config;
    return *this;
}

// The order is the group options in group order, then help, version and exception passthrough,
// then num threads, log level, log file, verbose and alarms, each of these last five only when
// present.
std::vector<internal::OptionData> Interface::Options() const
{
    std::vector<internal::OptionData> result;
    for (const auto& group : data_.optionGroups) {
        result.insert(result.end(), group.options.begin(), group.options.end());
    }
    result.push_back(data_.helpOption);
    result.push_back(data_.versionOption);
    result.push_back(data_.exceptionPassthroughOption);
    for (const auto* slot : {&data_.numThreadsOption, &data_.logLevelOption, &data_.logFileOption,
                             &data_.verboseOption, &data_.alarmsOption}) {
        if (*slot) result.push_back(**slot);
    }
    return result;
}

// The first group is created untitled when none exists; otherwise options always join the first
// group, even when it came from AddOptionGroup.
Interface& Interface::AddOption(const Option& option)
{
    if (data_.optionGroups.empty()) data_.optionGroups.push_back(OptionGroup{});
    data_.optionGroups.front().options.emplace_back(option);
    return *this;
}

Interface& Interface::AddOptions(const std::vector<Option>& options)
{
    for (const auto& option : options) AddOption(option);
    return *this;
}

// Each call adds a new group, even one with an empty title or no options.
Interface& Interface::AddOptionGroup(const std::string& title, const std::vector<Option>& options)
{
    data_.optionGroups.push_back(OptionGroup{title, internal::ToOptionData(options)});
    return *this;
}

Interface& Interface::AddOptionGroup(const OptionGroupDefinition& group)
{
    return AddOptionGroup(group.title, group.options);
}

Interface& Interface::AddPositionalArgument(const PositionalArgument& argument)
{
    data_.positionalArguments.emplace_back(argument);
    return *this;
}

Interface& Interface::AddPositionalArguments(const std::vector<PositionalArgument>& arguments)
{
    for (const auto& argument : arguments) AddPositionalArgument(argument);
    return *this;
}

// emplace replaces an already enabled verbose option with a fresh one.
Interface& Interface::EnableVerboseOption()
{
    data_.verboseOption.emplace(internal::BuiltInOptions::Verbose);
    return *this;
}

Interface& Interface::DisableNumThreadsOption()
{
    data_.numThreadsOption.reset();
    return *this;
}

Interface& Interface::DisableLogFileOption()
{
    data_.logFileOption.reset();
    return *this;
}

Interface& Interface::DisableLogLevelOption()
{
    data_.logLevelOption.reset();
    return *this;
}

// Once the log level option is disabled, the level comes from the log config; otherwise the level
// is built from the option's default read as text, or from empty text when there is no default.
Logging::LogLevel Interface::DefaultLogLevel() const
{
    if (!data_.logLevelOption) return data_.logConfig.level;
    const auto& defaultValue = data_.logLevelOption->defaultValue;
    return Logging::LogLevel{defaultValue ? OptionValueToString(*defaultValue) : std::string{}};
}

// Sets the option's default, when the option exists, and the log config alike, so the getter
// returns the same level whether or not the option is later disabled.
Interface& Interface::DefaultLogLevel(Logging::LogLevel level)
{
    if (data_.logLevelOption) data_.logLevelOption->defaultValue = OptionValue{level.Name()};
    data_.logConfig.level = level;
    return *this;
}

size_t Interface::NumRequiredPosArgs() const
{
    // Counts only arguments marked required.
    return static_cast<size_t>(std::count_if(data_.positionalArguments.begin(),
                                             data_.positionalArguments.end(),
                                             [](const auto& arg) { return arg.required; }));
}

// Calls whatever printer was stored; by default it writes "name version" to standard output.
void Interface::PrintVersion() const
{
    data_.versionPrinter(*this);
}

Interface& Interface::VersionPrinter(const InterfaceVersionPrinter& printer)
{
    data_.versionPrinter = printer;
    return *this;
}

Interface& Interface::RunFilesFinder(CLI_v2::RunFilesFinder finder)
{
    data_.runFilesFinder = std::move(finder);
    return *this;
}

}  // namespace CLI_v2
}  // namespace Nuvora
