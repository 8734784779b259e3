/*
 * Checks a run's log and alarms file names against the run's own files and against each other
 * before either is opened. The name lists in RunFiles become Utility::NamedFileIdentities, so
 * files compare as Utility::FileIdentity does rather than by spelling, and the first clash found
 * becomes the message.
 */
#include "cli2/RunFiles.h"

#include <unistd.h>

#include "utility/FileIdentity.h"

namespace Nuvora {
namespace CLI_v2 {
namespace {

/// `kind` ("log", "alarms") names the file in the message.
std::optional<std::string> ClashWithRunFiles(const std::string& kind, const std::string& name,
                                             const RunFiles& files)
{
    // The identity is built once and tested against the inputs before the outputs, so a file
    // listed as both is reported as an input.
    const Utility::FileIdentity target{name};
    const std::string start = kind + " file " + name + " is the ";
    // The name reported is the one on the list, so "./new.txt" is reported against the listed
    // "new.txt".
    if (const auto input = InputIdentities(files).FirstSameFileAs(target))
        return start + "input file " + *input;
    if (const auto output = OutputIdentities(files).FirstSameFileAs(target))
        return start + "output file " + *output;
    return std::nullopt;
}

}  // namespace

Utility::NamedFileIdentities InputIdentities(const RunFiles& files)
{
    Utility::NamedFileIdentities inputs{files.inputs};
    // Standard input joins the set only through the flag; a "-" in the list is compared as a file
    // name.
    if (files.readsStandardInput) inputs.AddStream(STDIN_FILENO);
    return inputs;
}

Utility::NamedFileIdentities OutputIdentities(const RunFiles& files)
{
    Utility::NamedFileIdentities outputs{files.outputs};
    if (files.writesStandardOutput) outputs.AddStream(STDOUT_FILENO);
    return outputs;
}

std::optional<std::string> LogTargetClash(const std::string& logFile, const std::string& alarmsFile,
                                          const RunFiles& files)
{
    // The log file is checked first, so when both files clash, only the log file's reason is
    // returned.
    if (!logFile.empty()) {
        if (auto clash = ClashWithRunFiles("log", logFile, files)) return clash;
        // One file that a standard stream writes to takes both through that
        // stream, appended in turn: neither empties the other.
        if (!alarmsFile.empty() && !Utility::StandardStreamWritingTo(logFile) &&
            Utility::FileIdentity{logFile}.IsSameFileAs(Utility::FileIdentity{alarmsFile}))
            return "log file " + logFile + " is the alarms file " + alarmsFile;
    }
    // The alarms file is compared with the run's files only, since its clash with the log file was
    // handled above.
    if (!alarmsFile.empty()) return ClashWithRunFiles("alarms", alarmsFile, files);
    return std::nullopt;
}

}  // namespace CLI_v2
}  // namespace Nuvora
