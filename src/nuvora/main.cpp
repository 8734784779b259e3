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

}  // namespace

int main(int argc, char** argv)
{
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
