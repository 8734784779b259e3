#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli2/Interface.h"
#include "cli2/Option.h"
#include "cli2/PositionalArgument.h"
#include "cli2/Result.h"
#include "logging/LogLevel.h"

namespace Nuvora {
namespace CLI_v2 {

/// The parsed command line handed to a tool's runner: one Result per option
/// (shared by all names of the option), the positional values in command-line
/// order and the command line as typed.
///
/// Look options up by their definition and positional arguments by theirs:
///
///   const uint32_t k = results[kKmerSize];
///   const std::string& guides = results[kGuideInput];
class Results {
public:
    /// The results of an interface before parsing: every option that has a
    /// default, under each of its names and hidden names (an existing name
    /// is never replaced), and the names of the positional arguments.
    explicit Results(const Interface& interface);

    const std::string& InputCommandLine() const { return inputCommandLine_; }
    Results& InputCommandLine(std::string commandLine);

    Results& AddDefaultOption(const internal::OptionData& option);
    /// A known name's shared Result takes the value and source (so every
    /// name of that option sees it); an unknown name gets a Result of its own.
    Results& AddObservedValue(const std::string& name, OptionValue value, ResultSource source);
    Results& AddObservedEnabledOption(const std::string& name, ResultSource source);
    Results& AddPositionalArgumentNames(
        const std::vector<internal::PositionalArgumentData>& arguments);
    Results& AddPositionalArgument(std::string value);

    const std::vector<std::string>& PositionalArguments() const { return positionalValues_; }

    /// The run's files as the interface's RunFilesFinder told them, once per
    /// run, before its log was opened (Run); none when it has no finder.
    const RunFiles& FoundRunFiles() const { return foundRunFiles_; }
    Results& FoundRunFiles(RunFiles files);

    /// The result under the first of the definition's names that is known.
    /// Throws std::invalid_argument listing the names when none is.
    const Result& operator[](const Option& option) const;
    /// The value given for a positional argument. Throws
    /// std::invalid_argument for an undefined name and std::out_of_range
    /// when too few values were given.
    const std::string& operator[](const PositionalArgument& argument) const;

    /// False when the interface has no verbose option.
    bool Verbose() const;
    bool AllowExceptionsPassthrough() const;
    std::string LogFile() const;
    std::string AlarmsFile() const;
    /// Throws std::invalid_argument for a text that names no level.
    Logging::LogLevel LogLevel() const;
    /// The requested thread count bounded by the processor count; 0 asks
    /// for every processor. Never 0.
    uint32_t NumThreads() const;

    /// The command line as it would have to be typed to give these values:
    /// the program name, every option with its longest name (true switches
    /// bare, empty texts and false switches left out, others as
    /// --name=value; options sorted by that name), then the positional values.
    std::string EffectiveCommandLine() const;

private:
    std::string inputCommandLine_;
    std::unordered_map<std::string, std::shared_ptr<Result>> results_;
    std::vector<std::string> positionalNames_;
    std::vector<std::string> positionalValues_;
    RunFiles foundRunFiles_;
};

namespace internal {

/// The number of processors the system reports as available (0 if unknown).
uint32_t ProcessorCount();

/// The thread-count rule: 0 requested gives every processor; never more than
/// the processor count when that is known (not 0); never 0.
uint32_t EffectiveThreadCount(uint32_t requested, uint32_t processors);

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
