#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Nuvora {
namespace BAM {
namespace testing {

/// Keeps the leak checker from counting what is allocated while the object
/// lives, for htslib error paths that leak (a failed BAI build keeps the
/// header it read; a BGZF handle whose close failed is not freed).
class LeakCheckPause {
public:
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    LeakCheckPause() {}  // user-provided: a guard object is never "unused"
#endif
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
