#pragma once

#include <string>
#include <vector>

#include "cli2/Interface.h"
#include "cli2/MultiToolInterface.h"
#include "cli2/ResultsHandler.h"

namespace Nuvora {
namespace CLI_v2 {

/// Runs one tool. The first argument is the name the tool was started
/// under; the whole list goes to the parser.
///
/// Help (also for a bare name when the tool has required positional
/// arguments) and version are answered on standard output with status 0.
/// Otherwise the run's logger is made current (level from "log-level",
/// target "log-file" or standard error), the runner is called and its value
/// returned. An exception that leaves the runner is logged at FATAL as
/// "<tool name> ERROR: <message>" and gives status 1; with
/// "allow-exceptions-passthrough" it leaves Run instead. When an "alarms"
/// file is named, the failure is written to it as an alarm once the log is
/// complete. A log or alarms file that is the file of standard error or
/// output is written through that stream, appended to
/// (Utility::NamedOutput).
///
/// A "log-file" that cannot be opened is reported on standard error with
/// status 1, and the runner is not called. So is, before either file is
/// opened, a "log-file" or "alarms" file that is one of the run's files
/// (Interface::RunFilesFinder) or the other of the two (see
/// LogTargetClash): the file stays as it was. A log file that cannot be
/// written, or an alarms file that cannot be opened or written, gives status
/// 1 and the system's reason on standard error after the run. The run's
/// files are found once, before the log is opened, and handed to the runner
/// in the results (Results::FoundRunFiles).
///
/// Exceptions raised before the runner (a malformed command line, too many
/// or too few positional values, an invalid log level) and while a failure is being reported leave
/// Run. The run's logger is destroyed, its lines written, before Run returns or an exception leaves
/// it.
int Run(const std::vector<std::string>& args, const Interface& interface,
        const ResultsHandler& handler);
int Run(int argc, char* argv[], const Interface& interface, const ResultsHandler& handler);

/// Runs the multi-tool: the tool named by the first argument gets the rest
/// of the line, the tool name first. Otherwise "-h"/"--help" or "--version"
/// anywhere in the line (the first one met decides) prints the multi-tool's
/// help or version line with status 0, and anything else is refused on
/// standard error with status 1.
int Run(const std::vector<std::string>& args, const MultiToolInterface& multiTool);
int Run(int argc, char* argv[], const MultiToolInterface& multiTool);

}  // namespace CLI_v2
}  // namespace Nuvora
