#pragma once

#include <htslib/bgzf.h>
#include <htslib/hts.h>

#include <cstdio>
#include <cstdlib>

namespace Nuvora {
namespace BAM {

/// Deleter for an owning pointer to a standard I/O stream: closes it.
struct FileCloser {
    void operator()(std::FILE* file) const noexcept
    {
        if (file != nullptr) std::fclose(file);
    }
};

/// Deleter for an owning pointer to memory that htslib allocated with malloc.
struct FreeDeleter {
    void operator()(void* memory) const noexcept { std::free(memory); }
};

/// Deleter for an owning pointer to an htslib file handle: closes it without
/// looking at the result (owners that must report a failed close call
/// hts_close themselves on a released handle).
struct HtsFileCloser {
    void operator()(htsFile* file) const noexcept
    {
        if (file != nullptr) hts_close(file);
    }
};

/// Deleter for an owning pointer to an htslib BGZF handle: closes it without
/// looking at the result.
struct BgzfCloser {
    void operator()(BGZF* file) const noexcept
    {
        if (file != nullptr) bgzf_close(file);
    }
};

}  // namespace BAM
}  // namespace Nuvora
