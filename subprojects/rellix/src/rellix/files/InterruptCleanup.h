#pragma once

#include <mutex>
#include <string>

namespace Nuvora {
namespace BAM {

/// What a run leaves behind when it is interrupted by SIGINT, SIGTERM or
/// SIGHUP (a closed terminal or session), or when its log can no longer be
/// written (SIGPIPE, see Logging::Logger): the same as when a failure unwinds
/// it. Every temporary file (TempFile) and every file set aside
/// (SetAsideFile) is entered here while it exists; on any of these signals
/// the temporary files are removed, the set-aside files are put back under
/// their names, and the process then ends by that same signal (so a shell
/// reports status 130, 143, 129 or 141).
///
/// Install() blocks the signals in the calling thread, from which every
/// thread started later inherits the block, and starts one thread that waits
/// for them: the cleanup runs on an ordinary thread, free to take locks. A
/// blocked SIGPIPE that a write raises goes to the writing thread alone and
/// stays pending there; the write fails with EPIPE instead, for its owner to
/// report (the logger sends the signal on to the process). It
/// is to be called first thing in main, before any other thread exists. A
/// signal that is ignored when the program starts stays ignored, as a run
/// started in the background with its interrupts ignored expects. Without
/// Install() (library users, tests) entries are still kept, and nothing
/// watches the signals.
///
/// File-system steps that must not be cut in the middle run under a Hold: a
/// signal that arrives meanwhile is acted on when the Hold ends. Once the
/// cleanup has begun, a Hold waits until the process has ended: no file is
/// created, moved or removed after the cleanup. TempFile and
/// SetAsideFile hold it while they create, move or remove a file and update
/// their entry; owners hold it over a set of moves that must happen all
/// together (a new file and its index taking their final names).
class InterruptCleanup {
public:
    static void Install();

    /// Defers the cleanup of a signal until this object is destroyed. Holds
    /// nest; a Hold is no place to wait for anything but the file system.
    class Hold {
    public:
        Hold();

    private:
        std::unique_lock<std::recursive_mutex> lock_;
    };

    /// Enters `owner`'s temporary file, removed on a signal; replaces an
    /// entry `owner` already has.
    static void AddTemporary(const void* owner, std::string path);
    /// Enters `owner`'s set-aside file, moved back to `target` on a signal.
    static void AddSetAside(const void* owner, std::string aside, std::string target);
    /// Drops `owner`'s entry, if any.
    static void Drop(const void* owner);
};

}  // namespace BAM
}  // namespace Nuvora
