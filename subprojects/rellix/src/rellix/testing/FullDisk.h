#pragma once

#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <csignal>

namespace Nuvora {
namespace BAM {
namespace testing {

/// Lets this process write files of at most the given size, as a full disk
/// would: larger writes fail with EFBIG instead of raising SIGXFSZ.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

/// Lets this process open no more files, as a process at its limit of open
/// files would be: every open fails with EMFILE.
class ScopedNoMoreOpenFiles {
public:
    ScopedNoMoreOpenFiles()
    {
        getrlimit(RLIMIT_NOFILE, &saved_);
        // The lowest free descriptor is the first an open would take.
        const int lowestFree = ::dup(0);
        if (lowestFree >= 0) ::close(lowestFree);
        rlimit limit = saved_;
        limit.rlim_cur = lowestFree >= 0 ? static_cast<rlim_t>(lowestFree) : saved_.rlim_cur;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ScopedNoMoreOpenFiles(const ScopedNoMoreOpenFiles&) = delete;
    ScopedNoMoreOpenFiles& operator=(const ScopedNoMoreOpenFiles&) = delete;
    ~ScopedNoMoreOpenFiles() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

/// Keeps the leak checker from counting what is allocated while the object
/// lives. htslib keeps (and so leaks) a BGZF handle whose close failed to
/// write its data, and a failed BAI build the header it read; tests of such
/// failures pause the check around them.
class ScopedLeakCheckPause {
public:
#if defined(__SANITIZE_ADDRESS__)
    ScopedLeakCheckPause()
    {
        __lsan_disable();
    }
    ~ScopedLeakCheckPause()
    {
        __lsan_enable();
    }
#else
    ScopedLeakCheckPause() {}  // user-provided: a guard object is never "unused"
#endif
    ScopedLeakCheckPause(const ScopedLeakCheckPause&) = delete;
    ScopedLeakCheckPause& operator=(const ScopedLeakCheckPause&) = delete;
};

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
