#pragma once

#include "cli2/Option.h"

namespace Nuvora {
namespace CLI_v2 {
namespace internal {

/// The framework's own option definitions. Every tool interface carries
/// Help, Version, NumThreads, LogFile, LogLevel, Alarms and
/// ExceptionPassthrough, and Verbose when enabled; a multi-tool carries Help
/// and Version.
struct BuiltInOptions {
    static const Option Help;                  ///< "h", "help"
    static const Option Version;               ///< "version"
    static const Option NumThreads;            ///< "j", "num-threads"; UINT, default 0
    static const Option LogFile;               ///< "log-file" (hidden "logFile"); FILE
    static const Option LogLevel;              ///< "log-level" (hidden "logLevel"); "WARN"
    static const Option Verbose;               ///< "v", "verbose"
    static const Option Alarms;                ///< "alarms"; hidden FILE
    static const Option ExceptionPassthrough;  ///< "allow-exceptions-passthrough"; hidden
};

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
