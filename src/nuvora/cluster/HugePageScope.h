#pragma once

#include <cstddef>

namespace Nuvora {
namespace Selvo {

/// While one lives, blocks of at least MinBlockSize that this thread gets
/// from operator new or operator new[] are offered to the kernel for
/// transparent huge pages (madvise MADV_HUGEPAGE), before anything touches
/// them.
///
/// The consensus aligner's matrices are hundreds of megabytes, allocated by
/// the alignment library itself and walked row by row: on 4 KiB pages a
/// large share of the alignment time goes to page faults and TLB misses.
/// The library allocates through the global operator new, so this file
/// replaces it (and new[]) with a wrapper that hands the allocation to the
/// next definition in the program (the standard library's, or a
/// sanitizer's) and only adds the advice; delete is left alone. Outside a
/// scope, and on kernels without huge pages, nothing changes. The advice
/// never changes the contents of memory.
class HugePageScope {
public:
    static constexpr size_t MinBlockSize = size_t{8} << 20;

    HugePageScope();
    ~HugePageScope();

    HugePageScope(const HugePageScope&) = delete;
    HugePageScope& operator=(const HugePageScope&) = delete;

private:
    bool outer_;
};

}  // namespace Selvo
}  // namespace Nuvora
