#pragma once

#include <fstream>
#include <ostream>
#include <string>

namespace Nuvora {
namespace Utility {

/// A file that a run writes by name beside its work: its log, its alarms.
/// It is made anew (an existing file truncated, a missing one created),
/// unless it is the file that standard error or standard output already
/// writes to (StandardStreamWritingTo): then it is that stream, written
/// through and appended to, never truncated or closed, so that what the
/// stream holds (a workflow's log of the steps before the run, with
/// "--log-file /dev/stderr 2>>app.log") stays, and the run's lines come
/// after it in the order they are written.
class NamedOutput {
public:
    /// Opens `name` as above. A file that cannot be opened is not reported
    /// here: see IsOpen and OpenError.
    explicit NamedOutput(const std::string& name);

    /// Not copied or moved: Stream may be the object's own file.
    NamedOutput(const NamedOutput&) = delete;
    NamedOutput& operator=(const NamedOutput&) = delete;

    /// Where the text goes: the file made, or the standard stream.
    std::ostream& Stream() noexcept { return *stream_; }

    /// False when the file could not be made.
    bool IsOpen() const;

    /// Why the file could not be made: the system's error number (errno) of
    /// the failed open; 0 when it opened, or for a standard stream.
    int OpenError() const noexcept { return openError_; }

private:
    std::ofstream file_;
    int openError_ = 0;
    std::ostream* stream_;
};

}  // namespace Utility
}  // namespace Nuvora
