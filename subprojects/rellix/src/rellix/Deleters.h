#pragma once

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

}  // namespace BAM
}  // namespace Nuvora
