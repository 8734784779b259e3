/*
 * Tests how Read constructors fill the span, flags and defaults, the exact printed form, the
 * length checks of the ReadId constructor, Clip on full, partial, refused and empty-feature cases,
 * and Subread windows, including features shorter than the bases.
 */
#include "data/Read.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Nuvora::Data;

namespace {

// A fixed signal-to-noise value, which prints as "SNR(A=1, C=2, G=3, T=4)".
const SNR kSnr(1, 2, 3, 4);

template <typename T>
std::string Printed(const T& value)
{
    std::ostringstream os;
    os << value;
    return os.str();
}

// A read spanning [10, 50) with 40 bases, qualities, pulse widths and IPD
// values that all hold their index.
Read SpanRead()
{
    // Every value equals its index, so a slice's first and last values show where it was cut.
    std::string seq;
    std::vector<uint8_t> qvs;
    Frames frames;
    for (int i = 0; i < 40; ++i) {
        seq.push_back("ACGT"[i % 4]);
        qvs.push_back(static_cast<uint8_t>(i));
        frames.push_back(static_cast<uint16_t>(i));
    }
    // The same frames serve as pulse widths and IPD values, so after clipping the two stay equal.
    return Read("m/1/10_50", seq, QualityValues(qvs), kSnr, 10, 50, frames, frames);
}

}  // namespace

TEST(ReadTest, NameConstructorDefaultsAndPrintedForm)
{
    // The four-argument constructor gives the span [0, 4) from the four bases.
    const Read read("m/1/0_4", "ACGT", QualityValues::FromFastq("!5I~"), kSnr);
    EXPECT_EQ(read.QueryStart, 0);
    EXPECT_EQ(read.QueryEnd, 4);
    EXPECT_EQ(float(read.ReadAccuracy), 0.0f);
    EXPECT_FALSE(read.IPD);
    EXPECT_TRUE(read.PulseWidth.empty());
    EXPECT_EQ(read.Length(), 4u);

    std::ostringstream os;
    // The trailing true prints as "true", which shows that boolalpha stays set after the read is
    // printed.
    os << read << ' ' << true;
    EXPECT_EQ(os.str(),
              "Read(Id=m/1/0_4, Seq=ACGT, PulseWidth=Frames(), "
              "Qualities=QualityValues(Fastq=!5I~), IPD=None, QueryStart=0, QueryEnd=4, Flags=0, "
              "ReadAccuracy=0, SignalToNoise=SNR(A=1, C=2, G=3, T=4), Model=, FullLength=false) "
              "true");
}

TEST(ReadTest, IdConstructorTakesTheSpanFromTheId)
{
    // The span [100, 103) comes from the id, and flags 3 sets FullLength.
    const Read read(ReadId("m/1/100_103"), "ACG", Frames{1, 2, 3}, Frames{4, 5, 6}, 3,
                    Accuracy(0.99f), kSnr, "model");
    EXPECT_EQ(read.QueryStart, 100);
    EXPECT_EQ(read.QueryEnd, 103);
    EXPECT_TRUE(read.FullLength);
    EXPECT_TRUE(read.Qualities.empty());
    EXPECT_EQ(Printed(read),
              "Read(Id=m/1/100_103, Seq=ACG, PulseWidth=Frames(1, 2, 3), "
              "Qualities=QualityValues(Fastq=), IPD=Frames(4, 5, 6), QueryStart=100, "
              "QueryEnd=103, Flags=3, ReadAccuracy=0.99, SignalToNoise=SNR(A=1, C=2, G=3, T=4), "
              "Model=model, FullLength=true)");

    // A ccs id has no interval, so the span is -1 to -1; flags 1 lacks bit 1, so the read is not
    // full length.
    const Read ccs(ReadId("m/1/ccs"), "", {}, std::nullopt, 1, Accuracy(-1), kSnr, "");
    EXPECT_EQ(ccs.QueryStart, -1);
    EXPECT_EQ(ccs.QueryEnd, -1);
    EXPECT_FALSE(ccs.FullLength);
}

TEST(ReadTest, IdConstructorComparesFeatureLengths)
{
    const auto error = [](Frames pw, std::optional<Frames> ipd) {
        try {
            Read(ReadId("m/1/0_4"), "ACGT", std::move(pw), std::move(ipd), 0, 0.5f, kSnr, "");
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(error({1, 2, 3}, Frames{1, 2, 3, 4}),
              "[kuprel] read (name=m/1/0_4) ERROR: features PW/seq are of mismatched length: 3 "
              "vs 4");
    // Pulse widths match here, so the IPD check is reached: 5 values against 4 bases.
    EXPECT_EQ(error({1, 2, 3, 4}, Frames{1, 2, 3, 4, 5}),
              "[kuprel] read (name=m/1/0_4) ERROR: features IPD/seq are of mismatched length: 5 "
              "vs 4");
    // With no IPD values only the pulse widths are compared.
    EXPECT_EQ(error({1, 2, 3, 4}, std::nullopt), "no error");
}

TEST(ReadTest, ClipKeepsTheWindowOfEveryFeature)
{
    Read read = SpanRead();
    // [0, 100) covers the span [10, 50), so nothing changes.
    read.Clip(0, 100);
    EXPECT_EQ(read.Length(), 40u);
    EXPECT_EQ(read.QueryStart, 10);

    // Window [15, 40) on span [10, 50) keeps offset 5 with 25 values, which are indices 5 to 29.
    read.Clip(15, 40);
    EXPECT_EQ(read.Seq, SpanRead().Seq.substr(5, 25));
    ASSERT_EQ(read.Qualities.size(), 25u);
    EXPECT_EQ(read.Qualities.front(), 5);
    EXPECT_EQ(read.Qualities.back(), 29);
    const Frames all = SpanRead().PulseWidth;
    EXPECT_EQ(read.PulseWidth, Frames(all.begin() + 5, all.begin() + 30));
    EXPECT_EQ(read.IPD, read.PulseWidth);
    EXPECT_EQ(read.QueryStart, 15);
    EXPECT_EQ(read.QueryEnd, 40);
}

TEST(ReadTest, ClipKeepsEmptyFeaturesEmpty)
{
    // Qualities and pulse widths are empty, and IPD is engaged but empty; only the bases get
    // sliced.
    Read read("m/1/0_6", "ACGTAC", {}, kSnr, 0, 6, {}, {});
    read.Clip(1, 4);
    EXPECT_EQ(read.Seq, "CGT");
    EXPECT_TRUE(read.Qualities.empty());
    EXPECT_TRUE(read.PulseWidth.empty());
    ASSERT_TRUE(read.IPD);
    EXPECT_TRUE(read.IPD->empty());
}

TEST(ReadTest, ClipRefusesWindowsOutsideTheSpan)
{
    // (5, 40) starts before the span, (15, 60) ends after it, and (30, 20) is inverted. Each
    // throws and leaves the printed read unchanged.
    for (const auto& [start, end] : {std::pair{5, 40}, {15, 60}, {30, 20}}) {
        Read read = SpanRead();
        EXPECT_THROW(read.Clip(start, end), std::out_of_range) << start << " " << end;
        EXPECT_EQ(Printed(read), Printed(SpanRead()));
    }
    // A feature shorter than the span is refused before anything changes.
    Read shortSeq("m/1/0_10", "ACGT", {}, kSnr, 0, 10);
    // The span is [0, 10) but there are only 4 bases, so offset 2 with count 6 passes the end and
    // throws.
    EXPECT_THROW(shortSeq.Clip(2, 8), std::out_of_range);
    EXPECT_EQ(shortSeq.Seq, "ACGT");
    EXPECT_EQ(shortSeq.QueryStart, 0);
}

TEST(ReadTest, Subread)
{
    const Read read(ReadId("m/1/0_6"), "ACGTAC", {1, 2, 3, 4, 5, 6}, Frames{6, 5, 4, 3, 2, 1}, 3,
                    0.9f, kSnr, "model");
    const Read sub = read.Subread(1, 4);
    EXPECT_EQ(sub.Seq, "CGT");
    EXPECT_EQ(sub.PulseWidth, Frames({2, 3, 4}));
    EXPECT_EQ(sub.IPD, Frames({5, 4, 3}));
    // The subread keeps the id's span [0, 6), not the window [1, 4).
    EXPECT_EQ(sub.QueryStart, 0);
    EXPECT_EQ(sub.QueryEnd, 6);
    EXPECT_EQ(sub.Model, "model");
    // An empty window ending at the last base is allowed.
    EXPECT_EQ(read.Subread(6, 6).Seq, "");

    // Each pair either leaves the 6 bases, starts before 0, or ends before it starts.
    for (const auto& [start, end] : {std::pair{7, 8}, {2, 9}, {-1, 3}, {4, 2}}) {
        EXPECT_THROW(read.Subread(start, end), std::out_of_range) << start << " " << end;
    }
}

TEST(ReadTest, SubreadNeverReadsPastAFeature)
{
    // Without pulse features the slices stay empty.
    const Read bare("m/1/0_6", "ACGTAC", QualityValues::FromFastq("!!!!!!"), kSnr);
    // Without pulse features the pulse widths stay empty and IPD stays absent.
    const Read sub = bare.Subread(2, 5);
    EXPECT_EQ(sub.Seq, "GTA");
    EXPECT_TRUE(sub.PulseWidth.empty());
    EXPECT_FALSE(sub.IPD);

    // Features shorter than the bases refuse a window past their end.
    const Read shortPw("m/1/0_6", "ACGTAC", {}, kSnr, 0, 6, Frames{1, 2, 3}, Frames{1, 2, 3, 4, 5});
    // The name constructor accepts 3 pulse widths for 6 bases, and a window inside those 3 slices
    // normally.
    EXPECT_EQ(shortPw.Subread(0, 3).PulseWidth, Frames({1, 2, 3}));
    // 2 + 3 = 5 is past the 3 pulse widths, so this throws.
    EXPECT_THROW(shortPw.Subread(2, 5), std::out_of_range);
    EXPECT_THROW(shortPw.Subread(0, 6), std::out_of_range);
}
