/*
 * Checks every listed byte of both complement tables, the fallback values 0 and 4 for other bytes,
 * and the in-place reverse complement, including an empty string.
 */
#include "data/Complement.h"

#include <gtest/gtest.h>

using namespace Nuvora::Data;

TEST(ComplementTest, IupacTable)
{
    const std::string from = "ACGTURYKMBVDHSWN*-acgturykmbvdhswn";
    const std::string to = "TGCAAYRMKVBHDSWN*-TGCAAYRMKVBHDSWN";
    for (size_t i = 0; i < from.size(); ++i) {
        EXPECT_EQ(IupacComplement(static_cast<uint8_t>(from[i])), static_cast<uint8_t>(to[i]))
            << from[i];
    }
    EXPECT_EQ(IupacComplement('X'), 0);
    EXPECT_EQ(IupacComplement(' '), 0);
    EXPECT_EQ(IupacComplement(200), 0);
}

TEST(ComplementTest, CaseKeepingTable)
{
    const std::string from = "ACGTUNacgtu-* ";
    const std::string to = "TGCAANtgcaa-* ";
    for (size_t i = 0; i < from.size(); ++i) {
        EXPECT_EQ(CaseKeepingComplement(static_cast<uint8_t>(from[i])),
                  static_cast<uint8_t>(to[i]));
    }
    // Upper-case N complements to itself, but lower-case n falls back to 4.
    EXPECT_EQ(CaseKeepingComplement('n'), 4);
    EXPECT_EQ(CaseKeepingComplement('R'), 4);
    EXPECT_EQ(CaseKeepingComplement(0), 4);
    EXPECT_EQ(CaseKeepingComplement(200), 4);
}

TEST(ComplementTest, ReverseComplement)
{
    std::string seq = "ACGTN";
    ReverseComplementIupac(seq);
    EXPECT_EQ(seq, "NACGT");
    seq = "AXC";
    ReverseComplementIupac(seq);
    // X has no IUPAC complement and becomes a NUL byte, so the expected string is built with an
    // explicit length of 3.
    EXPECT_EQ(seq, std::string("G\0T", 3));
    seq.clear();
    ReverseComplementIupac(seq);
    EXPECT_TRUE(seq.empty());
}
