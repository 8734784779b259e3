#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli2/Interface.h"
#include "cli2/Option.h"
#include "cli2/ResultsHandler.h"
#include "logging/LogConfig.h"

namespace Nuvora {
namespace CLI_v2 {

/// Whether the multi-tool help lists a tool. A HIDDEN tool still runs.
enum class ToolVisibility : int32_t { VISIBLE = 0, HIDDEN = 1 };

/// One tool of a multi-tool: the word that selects it, its interface and
/// its runner. The help shows the interface's description.
struct Tool {
    std::string name;
    Interface interface;
    ResultsHandler runner;
    ToolVisibility visibility = ToolVisibility::VISIBLE;
};

class MultiToolInterface;

/// Prints a multi-tool's version; called by MultiToolInterface::PrintVersion.
using MultiToolVersionPrinter = std::function<void(const MultiToolInterface&)>;

namespace internal {

/// Everything a MultiToolInterface holds.
struct MultiToolInterfaceData {
    MultiToolInterfaceData(std::string appName, std::string appDescription, std::string appVersion);

    std::string name;
    std::string description;
    std::string version;
    std::string helpFooter;
    OptionData helpOption;
    OptionData versionOption;
    std::vector<Tool> tools;
    std::optional<Logging::LogConfig> logConfig;
    MultiToolVersionPrinter versionPrinter;
};

/// Writes the name, a blank, the version text and a newline; no flush.
std::ostream& PrintDefaultVersion(const MultiToolInterface& multiTool, std::ostream& out);
/// The same on standard output: the default version printer of a multi-tool.
std::ostream& PrintDefaultVersion(const MultiToolInterface& multiTool);

}  // namespace internal

/// One executable holding several tools, each selected by its name as the
/// first argument. Tools keep their insertion order for lookup and help.
///
///   MultiToolInterface tovra{"tovra", "Amplicon analysis.", version};
///   tovra.AddTools({{"cluster", ClusterInterface(), ClusterRunner},
///                   {"pigmora", PigmoraInterface(), PigmoraRunner}});
class MultiToolInterface {
public:
    MultiToolInterface(std::string name, std::string description, std::string version);

    const std::string& ApplicationName() const { return data_.name; }
    const std::string& ApplicationDescription() const { return data_.description; }
    const std::string& ApplicationVersion() const { return data_.version; }

    const std::string& HelpFooter() const { return data_.helpFooter; }
    MultiToolInterface& HelpFooter(std::string footer);

    const internal::OptionData& HelpOption() const { return data_.helpOption; }
    const internal::OptionData& VersionOption() const { return data_.versionOption; }

    const std::vector<Tool>& Tools() const { return data_.tools; }
    /// Whole names compared exactly.
    bool HasTool(const std::string& name) const;
    /// The first tool of this name; throws std::runtime_error when none.
    const Tool& ToolInterface(const std::string& name) const;

    const std::optional<Logging::LogConfig>& LogConfig() const { return data_.logConfig; }
    /// Applies the configuration to every tool, those added before and after.
    MultiToolInterface& LogConfig(const Logging::LogConfig& config);

    MultiToolInterface& AddTool(Tool tool);
    MultiToolInterface& AddTools(std::vector<Tool> tools);

    MultiToolInterface& VersionPrinter(const MultiToolVersionPrinter& printer);
    /// Calls the version printer; an empty printer throws std::bad_function_call.
    void PrintVersion() const;

private:
    internal::MultiToolInterfaceData data_;
};

}  // namespace CLI_v2
}  // namespace Nuvora
