/*
 * Stores a multi-tool's name, version, built-in help and version options and its tools in
 * insertion order, and looks tools up by exact name. An optional log configuration, once set, is
 * copied into the interface of every tool: those already added when it is set, and those added
 * later through AddTool.
 */
#include "cli2/MultiToolInterface.h"

#include <iostream>
#include <stdexcept>

#include "cli2/BuiltInOptions.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {

MultiToolInterfaceData::MultiToolInterfaceData(std::string appName, std::string appDescription,
                                               std::string appVersion)
    : name{std::move(appName)},
      description{std::move(appDescription)},
      version{std::move(appVersion)},
      helpOption{BuiltInOptions::Help},
      versionOption{BuiltInOptions::Version},
      versionPrinter{[](const MultiToolInterface& multiTool) { PrintDefaultVersion(multiTool); }}
{
}

std::ostream& PrintDefaultVersion(const MultiToolInterface& multiTool, std::ostream& out)
{
    return out << multiTool.ApplicationName() << ' ' << multiTool.ApplicationVersion() << '\n';
}

std::ostream& PrintDefaultVersion(const MultiToolInterface& multiTool)
{
    return PrintDefaultVersion(multiTool, std::cout);
}

}  // namespace internal

// The name is not checked, so an empty name is accepted.
MultiToolInterface::MultiToolInterface(std::string name, std::string description,
                                       std::string version)
    : data_{std::move(name), std::move(description), std::move(version)}
{
}

MultiToolInterface& MultiToolInterface::HelpFooter(std::string footer)
{
    data_.helpFooter = std::move(footer);
    return *this;
}

bool MultiToolInterface::HasTool(const std::string& name) const
{
    for (const auto& tool : data_.tools) {
        // This is a linear scan; duplicate names are allowed, so it only reports that at least one
        // tool has the name.
        if (tool.name == name) return true;
    }
    return false;
}

const Tool& MultiToolInterface::ToolInterface(const std::string& name) const
{
    for (const auto& tool : data_.tools) {
        // When names repeat, the tool added first wins.
        if (tool.name == name) return tool;
    }
    throw std::runtime_error{"[kuprel] command line ERROR: unknown tool '" + name + "' requested"};
}

MultiToolInterface& MultiToolInterface::LogConfig(const Logging::LogConfig& config)
{
    data_.logConfig = config;
    // This overwrites each tool's whole configuration, not just its level.
    for (auto& tool : data_.tools) tool.interface.LogConfig(config);
    return *this;
}

MultiToolInterface& MultiToolInterface::AddTool(Tool tool)
{
    // The configuration is unset until LogConfig is called, so tools added before that call keep
    // their own until it runs.
    if (data_.logConfig) tool.interface.LogConfig(*data_.logConfig);
    data_.tools.push_back(std::move(tool));
    return *this;
}

MultiToolInterface& MultiToolInterface::AddTools(std::vector<Tool> tools)
{
    // Each tool goes through AddTool so that it receives the stored configuration.
    for (auto& tool : tools) AddTool(std::move(tool));
    return *this;
}

MultiToolInterface& MultiToolInterface::VersionPrinter(const MultiToolVersionPrinter& printer)
{
    data_.versionPrinter = printer;
    return *this;
}

void MultiToolInterface::PrintVersion() const
{
    data_.versionPrinter(*this);
}

}  // namespace CLI_v2
}  // namespace Nuvora
