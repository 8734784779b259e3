#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "utility/FileIdentity.h"

namespace Nuvora {
namespace CLI_v2 {

class Results;

/// The files one run of a tool reads and writes, named as on its command
/// line. Every name is a file name, "-" too; the standard input and output
/// are among the run's files only where the run reads or writes them for
/// data (the flags). Names that reach no file may stand among them.
struct RunFiles {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    bool readsStandardInput = false;
    bool writesStandardOutput = false;
    /// What the finder read to tell the files (the lists a tool reads its
    /// inputs from), handed to the runner with the results
    /// (Results::FoundRunFiles): a run reads each list once, so the files it
    /// checks are the files it reads, and a named pipe serves as a list.
    std::any readings = {};
};

/// The inputs of `files` as files, the standard input last when the run
/// reads it.
Utility::NamedFileIdentities InputIdentities(const RunFiles& files);

/// The outputs of `files` as files, the standard output last when the run
/// writes it.
Utility::NamedFileIdentities OutputIdentities(const RunFiles& files);

/// Tells a run's files from its parsed command line, in which "log-level"
/// already holds the level in force. Called once per run, before the run's
/// logger exists, so it never throws or logs: it works from the values as
/// given (not from settings that validate other options) and lists what it
/// can: every name a list file holds, whether or not the list is valid; a
/// list file that cannot be read contributes its own name only. The
/// runner's own checks report what is wrong later, into the log.
using RunFilesFinder = std::function<RunFiles(const Results&)>;

/// Why the run's log file or alarms file may not be opened: either is one
/// of the run's files ("log file <name> is the input file <name>", "alarms
/// file <name> is the output file <name>"), or the log file is the alarms
/// file ("log file <name> is the alarms file <name>"), unless that file is
/// one a standard stream writes to, which takes both through the stream
/// (Utility::NamedOutput); files compare as Utility::FileIdentity does. An
/// empty name is no file. Nothing when both may be opened.
std::optional<std::string> LogTargetClash(const std::string& logFile, const std::string& alarmsFile,
                                          const RunFiles& files);

}  // namespace CLI_v2
}  // namespace Nuvora
