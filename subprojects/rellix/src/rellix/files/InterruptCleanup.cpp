#include "rellix/files/InterruptCleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <thread>

namespace Nuvora {
namespace BAM {
namespace {

/// An entry: a temporary file (no target) or a file set aside from target.
struct Entry {
    std::string path;
    std::string target;
};

struct Registry {
    std::recursive_mutex mutex;
    std::map<const void*, Entry> entries;
};

/// Never destroyed: a signal may arrive while the program's statics are.
Registry& TheRegistry()
{
    static Registry* const registry = new Registry;
    return *registry;
}

/// Undoes every entry, then ends the process by `signal` itself. The lock
/// waits for a Hold to end and is never released: no file step of the run
/// starts after the cleanup.
[[noreturn]] void CleanUpAndEnd(int signal)
{
    Registry& registry = TheRegistry();
    registry.mutex.lock();
    for (const auto& [owner, entry] : registry.entries) {
        if (entry.target.empty()) {
            ::unlink(entry.path.c_str());
        } else {
            ::rename(entry.path.c_str(), entry.target.c_str());
        }
    }
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // not reached: the default action ends the process
}

void Watch(sigset_t watched)
{
    int signal = 0;
    while (::sigwait(&watched, &signal) != 0) {
    }
    CleanUpAndEnd(signal);
}

}  // namespace

void InterruptCleanup::Install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sigset_t watched;
        sigemptyset(&watched);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
                sigaddset(&watched, signal);
        }
        if (sigisemptyset(&watched)) return;
        ::pthread_sigmask(SIG_BLOCK, &watched, nullptr);
        std::thread{Watch, watched}.detach();
    });
}

InterruptCleanup::Hold::Hold() : lock_{TheRegistry().mutex} {}

void InterruptCleanup::AddTemporary(const void* owner, std::string path)
{
    Registry& registry = TheRegistry();
    const std::lock_guard lock{registry.mutex};
    registry.entries[owner] = Entry{std::move(path), {}};
}

void InterruptCleanup::AddSetAside(const void* owner, std::string aside, std::string target)
{
    Registry& registry = TheRegistry();
    const std::lock_guard lock{registry.mutex};
    registry.entries[owner] = Entry{std::move(aside), std::move(target)};
}

void InterruptCleanup::Drop(const void* owner)
{
    Registry& registry = TheRegistry();
    const std::lock_guard lock{registry.mutex};
    registry.entries.erase(owner);
}

}  // namespace BAM
}  // namespace Nuvora
