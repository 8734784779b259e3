#include "nuvora/cluster/HugePageScope.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace Nuvora {
namespace Selvo {
namespace {

thread_local bool adviseHugePages = false;

using NewFunction = void* (*)(std::size_t);

/// The definition that this file's replacement stands in front of.
NewFunction NextDefinition(const char* symbol)
{
    auto* next = reinterpret_cast<NewFunction>(dlsym(RTLD_NEXT, symbol));
    // Every dynamically linked C++ program has the standard library's.
    if (next == nullptr) std::abort();
    return next;
}

void* Advised(void* block, const std::size_t size)
{
    if (adviseHugePages && size >= HugePageScope::MinBlockSize) {
        static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto start = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(block) + size + page - 1) & ~(page - 1);
        // Only advice: where the kernel has no huge pages the call fails and
        // the block stays on small pages.
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
    return block;
}

}  // namespace

HugePageScope::HugePageScope() : outer_{adviseHugePages}
{
    adviseHugePages = true;
}

HugePageScope::~HugePageScope()
{
    adviseHugePages = outer_;
}

}  // namespace Selvo
}  // namespace Nuvora

void* operator new(std::size_t size)
{
    static const auto next = Nuvora::Selvo::NextDefinition("_Znwm");
    return Nuvora::Selvo::Advised(next(size), size);
}

void* operator new[](std::size_t size)
{
    static const auto next = Nuvora::Selvo::NextDefinition("_Znam");
    return Nuvora::Selvo::Advised(next(size), size);
}
