/*
 * Defines the framework's own options, each built from a JSON text that gives its names,
 * description and, where it takes a value, a type and default. Entries without a type are parsed
 * as switches: the parser tests turn Verbose on with "-v". Entries marked hidden are still
 * accepted by the parser but are left out of help.
 */
#include "cli2/BuiltInOptions.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {

const Option BuiltInOptions::Help{R"({
    "names" : ["h", "help"],
    "description" : "Show this help and exit."
})"};

// The hidden name logLevel parses exactly like log-level. The choices list is not enforced when a
// user value is parsed, so "--log-level VERBOSE" is accepted.
const Option BuiltInOptions::LogLevel{R"({
    "names" : ["log-level"],
    "names.hidden" : ["logLevel"],
    "description" : "Set log level.",
    "type" : "string",
    "default" : "WARN",
    "choices" : ["TRACE", "DEBUG", "INFO", "WARN", "FATAL"]
})"};

const Option BuiltInOptions::LogFile{R"({
    "names" : ["log-file"],
    "names.hidden" : ["logFile"],
    "description" : "Log to a file, instead of stderr.",
    "type" : "file",
    "default" : ""
})"};

// As a UINT, a separate "-j -5" is refused, but "--num-threads=-1" reaches the unsigned reader and
// becomes the largest 64-bit value.
const Option BuiltInOptions::NumThreads{R"({
    "names" : ["j", "num-threads"],
    "description" : "Number of threads to use, 0 means autodetection.",
    "type" : "unsigned int",
    "default" : 0
})"};

const Option BuiltInOptions::Version{R"({
    "names" : ["version"],
    "description" : "Show application version and exit."
})"};

const Option BuiltInOptions::Verbose{R"({
    "names" : ["v", "verbose"],
    "description" : "Use verbose output."
})"};

// Hidden options are accepted on the command line, and HelpMetrics neither measures nor lists
// them.
const Option BuiltInOptions::Alarms{R"({
    "names" : ["alarms"],
    "description" : "Alarms JSON file for ZL",
    "type" : "file",
    "default" : "",
    "hidden" : true
})"};

const Option BuiltInOptions::ExceptionPassthrough{R"({
    "names" : ["allow-exceptions-passthrough"],
    "description" : "Allow exceptions to trickle down to main().",
    "hidden" : true
})"};

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
