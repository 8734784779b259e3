#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "cli2/HelpMetrics.h"
#include "cli2/MultiToolInterface.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {

/// The help text of a multi-tool, made once at construction:
///
///   <name> - <description>
///
///   Usage:
///     <name> <tool>
///
///     <help option row>
///     <version option row>
///
///   Tools:
///     <tool name, 10 wide> <description of its interface>
///
///   Examples:
///     <example of each listed tool that has one>
///
///   <help footer>
///
/// Hidden tools and their examples are left out.
class MultiToolHelpPrinter {
public:
    /// Rows are wrapped at the width rule of HelpWidth().
    explicit MultiToolHelpPrinter(MultiToolInterface multiTool);
    MultiToolHelpPrinter(MultiToolInterface multiTool, size_t maxWidth);

    const std::string& Text() const noexcept { return text_; }

private:
    std::string MakeText() const;
    std::string ToolsSection() const;

    HelpMetrics metrics_;
    MultiToolInterface multiTool_;
    std::string text_;
};

/// Writes the help text unchanged; nothing follows it.
std::ostream& operator<<(std::ostream& out, const MultiToolHelpPrinter& printer);

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
