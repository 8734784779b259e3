#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace Selvo {
namespace testing {

/// What one run of tovra left behind.
struct TovraRun {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs the built tovra with the arguments (each single-quoted; none may hold
/// a quote), its standard output and error captured in files of `dir`,
/// after the shell text `before`: a command that leaves the shell where the
/// run is to start ("cd 'x' && "), or one that runs the rest of the line
/// as its own arguments.
inline TovraRun RunTovraAfter(const BAM::testing::TempDirectory& dir, const std::string& before,
                              const std::vector<std::string>& args)
{
    const auto outFile = dir.File("stdout.txt");
    const auto errFile = dir.File("stderr.txt");
    std::string command = before + "'" + TOVRA_BINARY + "'";
    for (const auto& arg : args) command += " '" + arg + "'";
    command += " >'" + outFile + "' 2>'" + errFile + "' </dev/null";
    const int raw = std::system(command.c_str());
    const auto read = [](const std::string& file) {
        std::ifstream in{file, std::ios::binary};
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(outFile), read(errFile)};
}

/// RunTovraAfter in `workingFolder` when one is given (for relative names),
/// else in the test's own.
inline TovraRun RunTovra(const BAM::testing::TempDirectory& dir,
                         const std::vector<std::string>& args,
                         const std::string& workingFolder = {})
{
    return RunTovraAfter(dir, workingFolder.empty() ? "" : "cd '" + workingFolder + "' && ", args);
}

/// RunTovraAfter with the run's standard error appended to `file`
/// ("2>>file"), as a workflow gathers the log of its steps; the captured
/// standard error stays empty.
inline TovraRun RunTovraAppendingErrorTo(const BAM::testing::TempDirectory& dir,
                                         const std::string& file,
                                         const std::vector<std::string>& args)
{
    return RunTovraAfter(dir, "sh -c 'exec \"$@\" 2>>\"$0\"' '" + file + "' ", args);
}

/// RunTovraAfter in a working folder that is gone: `folder` is made,
/// entered and removed before the run starts, so that only ".." leads out.
inline TovraRun RunTovraInRemovedFolder(const BAM::testing::TempDirectory& dir,
                                        const std::string& folder,
                                        const std::vector<std::string>& args)
{
    return RunTovraAfter(
        dir, "mkdir '" + folder + "' && cd '" + folder + "' && rmdir '" + folder + "' && ", args);
}

/// Whether a test may bind-mount a folder in a mount namespace of its own
/// (RunTovraWithBindMount): not in every container.
inline bool MayBindMount()
{
    return std::system("unshare -rm sh -c 'mount --bind /tmp /tmp' >/dev/null 2>&1") == 0;
}

/// RunTovraAfter, from the test's own folder, in a mount namespace where
/// `alias` is a bind mount of `folder`: two paths to one folder.
inline TovraRun RunTovraWithBindMount(const BAM::testing::TempDirectory& dir,
                                      const std::string& folder, const std::string& alias,
                                      const std::vector<std::string>& args)
{
    return RunTovraAfter(dir,
                         "cd '" + dir.Path().string() +
                             "' && unshare -rm sh -c 'mount --bind \"$1\" \"$2\" && shift 2 && "
                             "exec \"$@\"' sh '" +
                             folder + "' '" + alias + "' ",
                         args);
}

}  // namespace testing
}  // namespace Selvo
}  // namespace Nuvora
