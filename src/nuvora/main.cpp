#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <iostream>
#include <string>

#include "cli2/Run.h"
#include "nuvora/CreateMultiToolInterface.h"
#include "rellix/files/InterruptCleanup.h"

namespace {

/// What escapes the tool run (a malformed command line, an invalid log
/// level, a failure while a failure was being reported) ends the program
/// with its text on standard error and status 1.
int ReportEscapedError(const std::string& text)
{
    std::cerr << text;
    if (text.empty() || text.back() != '\n') std::cerr << '\n';
    return 1;
}

/// Opens each standard stream the program was started without on
/// /dev/null, so that no file the run opens takes its number: the log would
/// write into whatever file took descriptor 2. False when one cannot be.
bool OpenClosedStandardStreams()
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is this one: the lower ones are open by now.
        const int opened = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != stream) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any file is opened; the run cannot be reported without them.
    if (!OpenClosedStandardStreams()) return 1;
    // Before any thread starts: every thread inherits the blocked signals.
    Nuvora::BAM::InterruptCleanup::Install();
    try {
        const auto tovra = Nuvora::Selvo::CreateMultiToolInterface();
        return Nuvora::CLI_v2::Run(argc, argv, tovra);
    } catch (const std::exception& e) {
        return ReportEscapedError(e.what());
    } catch (...) {
        return ReportEscapedError("caught unknown exception type");
    }
}
