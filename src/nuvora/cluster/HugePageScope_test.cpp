#include "nuvora/cluster/HugePageScope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Nuvora {
namespace Selvo {
namespace {

bool KernelOffersHugePages()
{
    std::ifstream in{"/sys/kernel/mm/transparent_hugepage/enabled"};
    std::string modes;
    std::getline(in, modes);
    return in && modes.find("[never]") == std::string::npos;
}

/// Whether the mapping holding `address` is advised for huge pages ("hg"
/// among its flags in /proc/self/smaps).
bool AdvisedForHugePages(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps{"/proc/self/smaps"};
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2) {
            inside = start <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return (line + " ").find(" hg ") != std::string::npos;
        }
    }
    ADD_FAILURE() << "no mapping holds " << address;
    return false;
}

TEST(HugePageScopeTest, OnlyLargeBlocksAllocatedInsideAScopeAreAdvised)
{
    if (!KernelOffersHugePages()) GTEST_SKIP() << "the kernel offers no transparent huge pages";
    // Above every malloc's threshold for a mapping of its own, and never
    // touched, so none of it becomes resident.
    constexpr size_t Large = size_t{64} << 20;
    constexpr size_t Small = HugePageScope::MinBlockSize / 2;
    struct Case {
        const char* name;
        bool inScope;
        size_t size;
        bool advised;
    };
    // Outside a scope first: no block is advised yet that memory could be
    // taken from.
    const std::vector<Case> cases{
        {"outside a scope", false, Large, false},
        {"too small", true, Small, false},
        {"large, inside a scope", true, Large, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<char[]> block;
        if (c.inScope) {
            const HugePageScope scope;
            block.reset(new char[c.size]);
        } else {
            block.reset(new char[c.size]);
        }
        EXPECT_EQ(AdvisedForHugePages(block.get() + c.size / 2), c.advised);
    }
    // A scope ends where it was opened, also when nested.
    {
        const HugePageScope outer;
        {
            const HugePageScope inner;
        }
        const std::unique_ptr<char[]> block{new char[Large]};
        EXPECT_TRUE(AdvisedForHugePages(block.get() + Large / 2));
    }
    const std::unique_ptr<char[]> after{new char[Large]};
    EXPECT_FALSE(AdvisedForHugePages(after.get() + Large / 2));
}

}  // namespace
}  // namespace Selvo
}  // namespace Nuvora
