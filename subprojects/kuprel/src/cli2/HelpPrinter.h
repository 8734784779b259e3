#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "cli2/HelpMetrics.h"
#include "cli2/Interface.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {

/// The help text of one tool, made once at construction:
///
///   <name> - <description, wrapped>
///
///   Usage:
///     <name> [options] <required>... [optional]...
///
///     <positional argument rows>
///
///   <group title>:
///     <option rows>
///
///     <built-in option rows (titled "Options" when there are no groups)>
///
///   <help footer>
///
/// Option descriptions end with " Valid choices: (a, b)." and the default
/// in square brackets; switches and empty defaults show none. Hidden
/// options are left out.
class HelpPrinter {
public:
    /// Rows are wrapped at the width rule of HelpWidth().
    explicit HelpPrinter(Interface interface);
    HelpPrinter(Interface interface, size_t maxWidth);

    const std::string& Text() const noexcept { return text_; }

private:
    std::string MakeText() const;
    std::string Heading() const;
    std::string Usage() const;
    std::string PositionalRows() const;
    std::string OptionsSection() const;
    std::string GroupBlock(const std::string& title, const std::vector<OptionData>& options) const;
    std::string OptionRow(const OptionData& option) const;

    HelpMetrics metrics_;
    Interface interface_;
    std::string text_;
};

/// Writes the help text unchanged; nothing follows it.
std::ostream& operator<<(std::ostream& out, const HelpPrinter& printer);

/// An option's description as its help row shows it: the description, then
/// the choices and the default formatted by the option's type.
std::string HelpDescription(const OptionData& option);

/// A default or choice as the help shows it: integers in decimal, doubles
/// as a stream writes them by default (0.5, 2, 1e-05), bools as "true" or
/// "false", texts unchanged. A value of a kind that does not fit the type
/// fails with the strict read's error.
std::string HelpValueText(const OptionValue& value, OptionValueType type);

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
