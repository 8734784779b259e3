/*
 * Builds the whole help text of a multi-tool once, at construction, and keeps it for Text() and
 * operator<<. MakeText writes the header, the usage line and the two built-in option rows through
 * HelpMetrics. ToolsSection then lists the tools that are not hidden, with their descriptions, and
 * gathers their examples in the same pass.
 */
#include "cli2/MultiToolHelpPrinter.h"

#include <ostream>

namespace Nuvora {
namespace CLI_v2 {
namespace internal {
namespace {

// Names shorter than this are padded; longer ones are not cut, so a 12-letter name is followed by
// a single blank.
constexpr size_t toolNameWidth = 10;

std::vector<const Tool*> ListedTools(const MultiToolInterface& multiTool)
{
    std::vector<const Tool*> listed;
    for (const Tool& tool : multiTool.Tools()) {
        if (tool.visibility != ToolVisibility::HIDDEN) listed.push_back(&tool);
    }
    return listed;
}

}  // namespace

MultiToolHelpPrinter::MultiToolHelpPrinter(MultiToolInterface multiTool)
    : MultiToolHelpPrinter{std::move(multiTool), HelpWidth()}
{
}

// Members initialize in declaration order: metrics_ reads multiTool before it is moved, and text_
// comes last so that MakeText sees both.
MultiToolHelpPrinter::MultiToolHelpPrinter(MultiToolInterface multiTool, size_t maxWidth)
    : metrics_{multiTool, maxWidth}, multiTool_{std::move(multiTool)}, text_{MakeText()}
{
}

std::string MultiToolHelpPrinter::MakeText() const
{
    std::string text = multiTool_.ApplicationName();
    // An empty description drops the " - " separator and leaves the name alone on the first line.
    if (!multiTool_.ApplicationDescription().empty()) {
        text += " - " + multiTool_.ApplicationDescription();
    }
    text += "\n\nUsage:\n  " + multiTool_.ApplicationName() + " <tool>\n\n";
    text += metrics_.OptionEntry(multiTool_.HelpOption()) + "\n";
    text += metrics_.OptionEntry(multiTool_.VersionOption()) + "\n\n";
    text += ToolsSection();
    if (!multiTool_.HelpFooter().empty()) text += multiTool_.HelpFooter() + "\n";
    return text;
}

std::string MultiToolHelpPrinter::ToolsSection() const
{
    std::string section = "Tools:\n";
    std::string examples;
    for (const Tool* tool : ListedTools(multiTool_)) {
        std::string name = tool->name;
        // Example: "cluster" (7 characters) gets 3 blanks, so its description starts in the same
        // column as other short names.
        if (name.size() < toolNameWidth) name.resize(toolNameWidth, ' ');
        section += "  " + name + " " + tool->interface.ApplicationDescription() + "\n";
        if (!tool->interface.Example().empty()) examples += "  " + tool->interface.Example() + "\n";
    }
    section += "\n";
    // The Examples heading appears only when at least one listed tool has an example.
    if (!examples.empty()) section += "Examples:\n" + examples + "\n";
    return section;
}

std::ostream& operator<<(std::ostream& out, const MultiToolHelpPrinter& printer)
{
    return out << printer.Text();
}

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
