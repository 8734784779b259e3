/*
 * Builds and queries the parsed command line. The constructor seeds one shared Result per
 * defaulted option under all its names, and values observed later go into those same Results, so
 * every alias sees the last value. Positional names come from the interface in definition order,
 * and values are appended as given, so the two are matched by position. Lookups by definition, the
 * built-in accessors and EffectiveCommandLine all read from this table.
 */
#include "cli2/Results.h"

#include <sys/sysinfo.h>
#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

#include "cli2/BuiltInOptions.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace CLI_v2 {

Results::Results(const Interface& interface)
{
    for (const auto& option : interface.Options()) {
        // Options without a default get no entry here; they can be looked up only after a value is
        // observed under one of their names.
        if (option.defaultValue) AddDefaultOption(option);
    }
    AddPositionalArgumentNames(interface.PositionalArguments());
}

Results& Results::InputCommandLine(std::string commandLine)
{
    inputCommandLine_ = std::move(commandLine);
    return *this;
}

Results& Results::AddDefaultOption(const internal::OptionData& option)
{
    // One Result object is shared by all names, so a value later observed under any name is seen
    // under all of them; emplace leaves an existing name's entry untouched.
    const auto result = std::make_shared<Result>(*option.defaultValue, ResultSource::DEFAULT);
    for (const auto& name : option.names) results_.emplace(name, result);
    for (const auto& name : option.hiddenNames) results_.emplace(name, result);
    return *this;
}

Results& Results::AddObservedValue(const std::string& name, OptionValue value, ResultSource source)
{
    const auto found = results_.find(name);
    if (found != results_.end()) {
        // The shared Result is updated in place rather than replaced, which keeps the alias
        // sharing; the last value observed wins.
        found->second->Value(std::move(value)).Source(source);
    } else {
        // An unknown name gets a Result under that name only, so other names of the same option do
        // not see this value.
        results_.emplace(name, std::make_shared<Result>(std::move(value), source));
    }
    return *this;
}

Results& Results::AddObservedEnabledOption(const std::string& name, ResultSource source)
{
    return AddObservedValue(name, OptionValue{true}, source);
}

Results& Results::AddPositionalArgumentNames(
    const std::vector<internal::PositionalArgumentData>& arguments)
{
    for (const auto& argument : arguments) positionalNames_.push_back(argument.name);
    return *this;
}

Results& Results::AddPositionalArgument(std::string value)
{
    positionalValues_.push_back(std::move(value));
    return *this;
}

Results& Results::FoundRunFiles(RunFiles files)
{
    foundRunFiles_ = std::move(files);
    return *this;
}

const Result& Results::operator[](const Option& option) const
{
    // Names are tried in definition order and the first known one decides. For example, names c,
    // count, cnt given as --cnt 1 --count 2 yield 2, from count.
    const auto names = internal::OptionNames(option);
    for (const auto& name : names) {
        const auto found = results_.find(name);
        if (found != results_.end()) return *found->second;
    }
    std::string message = "[kuprel] command line results ERROR: unknown option, with name(s):\n";
    for (const auto& name : names) message += "  " + name + "\n";
    throw std::invalid_argument{message};
}

const std::string& Results::operator[](const PositionalArgument& argument) const
{
    // The definition's JSON is read again to get its name, so a malformed definition throws here
    // as PositionalArgumentData does.
    const std::string name = internal::PositionalArgumentData{argument}.name;
    const auto found = std::find(positionalNames_.begin(), positionalNames_.end(), name);
    if (found == positionalNames_.end()) {
        throw std::invalid_argument{
            "[kuprel] command line results ERROR: unknown positional argument, with name: " + name +
            "\n"};
    }
    // at() throws std::out_of_range when fewer values than names were given; values beyond the
    // last name are reachable only through PositionalArguments.
    return positionalValues_.at(static_cast<size_t>(found - positionalNames_.begin()));
}

bool Results::Verbose() const
{
    const auto found = results_.find("verbose");
    // A missing entry reads as false instead of throwing, unlike the operator[] lookups behind the
    // log and thread accessors.
    return found != results_.end() && static_cast<bool>(*found->second);
}

bool Results::AllowExceptionsPassthrough() const
{
    const auto found = results_.find("allow-exceptions-passthrough");
    return found != results_.end() && static_cast<bool>(*found->second);
}

std::string Results::LogFile() const
{
    return (*this)[internal::BuiltInOptions::LogFile];
}

std::string Results::AlarmsFile() const
{
    return (*this)[internal::BuiltInOptions::Alarms];
}

Logging::LogLevel Results::LogLevel() const
{
    return Logging::LogLevel{static_cast<std::string>((*this)[internal::BuiltInOptions::LogLevel])};
}

uint32_t Results::NumThreads() const
{
    // The conversion to uint32_t keeps the low 32 bits, so a request of 4294967296 becomes 0 and
    // then means every processor.
    const uint32_t requested = (*this)[internal::BuiltInOptions::NumThreads];
    return internal::EffectiveThreadCount(requested, internal::ProcessorCount());
}

std::string Results::EffectiveCommandLine() const
{
    // Each option once, under its longest name; among names of equal length
    // the first in byte order, so the text does not depend on hashing.
    std::map<std::string, const Result*> sortedNames;
    for (const auto& [name, result] : results_) sortedNames.emplace(name, result.get());
    // Keying by Result pointer collapses aliases. Since only a strictly longer name replaces the
    // kept one and sortedNames is visited in order, a tie keeps the earlier name.
    std::map<const Result*, std::string> longestName;
    for (const auto& [name, result] : sortedNames) {
        auto& kept = longestName[result];
        if (name.size() > kept.size()) kept = name;
    }
    std::map<std::string, const Result*> options;
    // Re-keying by the chosen name gives the output order.
    for (const auto& [result, name] : longestName) options.emplace(name, result);

    std::ostringstream out;
    const auto fields = Utility::Split(inputCommandLine_, ' ');
    // Only the first space-separated field of the typed line is kept, as the program name; with no
    // line set, the text starts with the space before the first option.
    if (!fields.empty()) out << fields.front();
    for (const auto& [name, result] : options) {
        // One-letter names take a single dash, e.g. -c=-2.
        const std::string prefix = (name.size() == 1) ? " -" : " --";
        const OptionValue& value = result->Value();
        if (const auto* b = std::get_if<bool>(&value)) {
            if (*b) out << prefix << name;
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            if (!text->empty()) out << prefix << name << '=' << *text;
        } else {
            // Other kinds are written as OptionValue streams them, e.g. --num-threads=0 for the
            // default.
            out << prefix << name << '=' << value;
        }
    }
    for (const auto& positional : positionalValues_) out << ' ' << positional;
    return out.str();
}

namespace internal {

uint32_t ProcessorCount()
{
    const int count = get_nprocs();
    // A count of 0 or less is reported as 0, which the thread rule treats as unknown.
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

uint32_t EffectiveThreadCount(uint32_t requested, uint32_t processors)
{
    // Worked cases: (0, 8) gives 8, (16, 8) gives 8, (3, 8) gives 3, (0, 0) gives 1, (5, 0) gives
    // 5.
    if (requested == 0) return processors == 0 ? 1 : processors;
    if (processors == 0) return requested;
    return std::min(requested, processors);
}

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
