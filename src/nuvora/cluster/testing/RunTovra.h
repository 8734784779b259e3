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
/// a quote), its standard output and error captured in files of `dir`; in
/// `workingFolder` when one is given (for relative names), else in the
/// test's own.
inline TovraRun RunTovra(const BAM::testing::TempDirectory& dir,
                         const std::vector<std::string>& args,
                         const std::string& workingFolder = {})
{
    const auto outFile = dir.File("stdout.txt");
    const auto errFile = dir.File("stderr.txt");
    std::string command = workingFolder.empty() ? "" : "cd '" + workingFolder + "' && ";
    command += std::string{"'"} + TOVRA_BINARY + "'";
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

}  // namespace testing
}  // namespace Selvo
}  // namespace Nuvora
