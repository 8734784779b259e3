#include "nuvora/cluster/ConsensusAligner.h"

#include <gtest/gtest.h>

#include <memory>

namespace Nuvora {
namespace Selvo {
namespace {

TEST(AlignerShelfTest, LendsIdleAlignersAndKeepsOnlyWhatLaterBorrowsNeed)
{
    AlignerShelf shelf{4};
    const ConsensusAligner* first = nullptr;
    {
        const AlignerShelf::Lease a = shelf.Borrow();
        const AlignerShelf::Lease b = shelf.Borrow();  // a is still lent: a second one
        first = &*a;
        EXPECT_NE(&*a, &*b);
        EXPECT_EQ(shelf.Made(), 2u);
    }
    // Two borrows to come: both aligners wait.
    EXPECT_EQ(shelf.Idle(), 2u);
    {
        const AlignerShelf::Lease c = shelf.Borrow();
        EXPECT_EQ(&*c, first);  // b went back first, a last
    }
    // One borrow to come and one aligner waiting already: c's is freed.
    EXPECT_EQ(shelf.Idle(), 1u);
    {
        const AlignerShelf::Lease d = shelf.Borrow();
        EXPECT_EQ(shelf.Idle(), 0u);
    }
    EXPECT_EQ(shelf.Idle(), 0u);  // no borrow to come
    EXPECT_EQ(shelf.Made(), 2u);
}

}  // namespace
}  // namespace Selvo
}  // namespace Nuvora
