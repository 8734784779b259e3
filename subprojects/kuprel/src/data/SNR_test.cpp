/*
 * Tests the Accuracy clamp and the SNR value type: indexing and its bounds, the minimum, clamping,
 * equality, vector conversion, building from a vector, and printing.
 */
#include "data/SNR.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data/Accuracy.h"

using namespace Nuvora::Data;

TEST(AccuracyTest, ClampsButKeepsUnset)
{
    // -1 is kept as the unset value, while other values outside 0 to 1 are pulled into that range:
    // -0.5 becomes 0 and 1.5 becomes 1.
    EXPECT_EQ(float(Accuracy(-1)), -1.0f);
    EXPECT_EQ(float(Accuracy(-0.5f)), 0.0f);
    EXPECT_EQ(float(Accuracy(1.5f)), 1.0f);
    EXPECT_EQ(float(Accuracy(0.99f)), 0.99f);
}

TEST(SNRTest, ChannelsMinimumAndClamp)
{
    SNR snr(5, 7, 3, 9);
    EXPECT_EQ(snr.Minimum(), 3);
    EXPECT_EQ(snr[0], 5);
    EXPECT_EQ(snr[3], 9);
    snr[2] = 4;
    EXPECT_EQ(snr.G, 4);
    EXPECT_THROW(snr[4], std::out_of_range);
    EXPECT_THROW(snr[-1], std::out_of_range);
    EXPECT_EQ(std::vector<float>(snr), (std::vector<float>{5, 7, 4, 9}));

    // A is raised to the lower bound, C is cut to the upper bound, and G and T already lie between
    // the bounds.
    EXPECT_EQ(SNR::Clamp(SNR(1, 20, 5, 5), SNR(4, 4, 4, 4), SNR(10, 10, 10, 10)), SNR(4, 10, 5, 5));
    EXPECT_NE(SNR(1, 2, 3, 4), SNR(1, 2, 3, 5));
}

TEST(SNRTest, FromValues)
{
    EXPECT_EQ(SNR(std::vector<float>{1, 2, 3, 4, 5}), SNR(1, 2, 3, 4));
    // An empty vector and a three-value vector both lack the four values that are needed.
    for (const auto& values : {std::vector<float>{}, std::vector<float>{1, 2, 3}}) {
        EXPECT_THROW(SNR{values}, std::invalid_argument) << values.size();
    }
}

TEST(SNRTest, Prints)
{
    std::ostringstream os;
    os << SNR(1.5f, 2, 3, 4);
    EXPECT_EQ(os.str(), "SNR(A=1.5, C=2, G=3, T=4)");
}
