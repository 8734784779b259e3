/*
 * Tests both clip functions on small alignments whose results are traced by hand. Mapped builds
 * mapped settings with seqLength set to the span length, and ExpectOutcome compares every outcome
 * field, with the CIGAR as text. The query-window tests cover both strands, unmapped reads,
 * operations without query bases and bad windows. The reference-window tests cover trimming,
 * flanking insertions and the reverse strand.
 */
#include "data/Clipping.h"

#include <gtest/gtest.h>

using namespace Nuvora::Data;

namespace {

QueryClipSettings Mapped(Strand strand, int32_t refPos, const char* cigar, int32_t qStart,
                         int32_t qEnd, int32_t clipStart, int32_t clipEnd)
{
    return QueryClipSettings{static_cast<uint64_t>(qEnd - qStart),
                             qStart,
                             qEnd,
                             clipStart,
                             clipEnd,
                             refPos,
                             strand,
                             Cigar(cigar),
                             true};
}

void ExpectOutcome(const ClipOutcome& outcome, uint64_t offset, int32_t qStart, int32_t qEnd,
                   int32_t refPos, const std::string& cigar)
{
    EXPECT_EQ(outcome.clipOffset, offset);
    EXPECT_EQ(outcome.qStart, qStart);
    EXPECT_EQ(outcome.qEnd, qEnd);
    EXPECT_EQ(outcome.refPos, refPos);
    EXPECT_EQ(outcome.cigar.ToStdString(), cigar);
}

}  // namespace

TEST(ClipToQueryWindowTest, ForwardExample)
{
    QueryClipSettings s = Mapped(Strand::FORWARD, 100, "2S10=3I5=", 0, 20, 4, 17);
    // The front 4 removes 2S and 2 of 10=, so refPos becomes 100 + 2 = 102. The back 3 shortens 5=
    // to 2=.
    ExpectOutcome(ClipToQueryWindow(s), 4, 4, 17, 102, "8=3I2=");
}

TEST(ClipToQueryWindowTest, ReverseReadsTrimFromTheCigarsOtherEnd)
{
    QueryClipSettings front = Mapped(Strand::REVERSE, 100, "10=", 0, 10, 2, 10);
    ExpectOutcome(ClipToQueryWindow(front), 2, 2, 10, 100, "8=");
    QueryClipSettings back = Mapped(Strand::REVERSE, 100, "10=", 0, 10, 0, 8);
    // On the reverse strand the read's last 2 bases come off the CIGAR's front, so refPos moves to
    // 102. Clipping the read start above leaves it at 100.
    ExpectOutcome(ClipToQueryWindow(back), 0, 0, 8, 102, "8=");
    // The forward example read backwards: the read's start is the CIGAR's end.
    QueryClipSettings mirrored = Mapped(Strand::REVERSE, 100, "5=3I10=2S", 0, 20, 4, 17);
    // The read start's 4 bases take 2S and 2 of 10= at the CIGAR end. The read end's 3 take 3 of
    // 5= at the front, so refPos is 103.
    ExpectOutcome(ClipToQueryWindow(mirrored), 4, 4, 17, 103, "2=3I8=");
}

TEST(ClipToQueryWindowTest, UnmappedReadsOnlyMoveTheSpan)
{
    QueryClipSettings s{30, 10, 50, 15, 40, -1, Strand::FORWARD, Cigar("40="), false};
    // The offset is 15 - 10 = 5. The CIGAR is ignored and refPos stays at the input -1.
    ExpectOutcome(ClipToQueryWindow(s), 5, 15, 40, -1, "");
}

TEST(ClipToQueryWindowTest, OperationsWithoutQueryBasesAreDroppedWhole)
{
    // Six query bases off the front: "5=", the deletion between them and one
    // base of the second "5=".
    QueryClipSettings s = Mapped(Strand::FORWARD, 100, "5=3D5=", 0, 10, 6, 10);
    ExpectOutcome(ClipToQueryWindow(s), 6, 6, 10, 109, "4=");
    QueryClipSettings hard = Mapped(Strand::FORWARD, 0, "4=8H", 0, 4, 0, 3);
    // One query base comes off the read end: 8H has no query bases and is dropped whole, then 4=
    // becomes 3=.
    ExpectOutcome(ClipToQueryWindow(hard), 0, 0, 3, 0, "3=");
}

TEST(ClipToQueryWindowTest, RefusesWindowsOutsideTheSpan)
{
    // These fail because the start is before qStart, the end is past qEnd, or the start is after
    // the end.
    for (const auto& [start, end] : {std::pair{5, 40}, {15, 60}, {30, 20}}) {
        QueryClipSettings s = Mapped(Strand::FORWARD, 100, "40=", 10, 50, start, end);
        EXPECT_THROW(ClipToQueryWindow(s), std::out_of_range) << start << " " << end;
    }
    QueryClipSettings s = Mapped(Strand::FORWARD, 100, "40=", 10, 50, 5, 40);
    try {
        ClipToQueryWindow(s);
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(),
                     "[kuprel] clip ERROR: query window [5, 40) is not within the query span "
                     "[10, 50)");
    }
}

TEST(ClipToReferenceWindowTest, TrimsBothEnds)
{
    const QueryClipSettings q = Mapped(Strand::FORWARD, 100, "3S10=2I5=", 0, 20, 0, 0);
    ReferenceClipSettings s(q, 115, 104, 112, false);
    // The front 4 reference bases drop 3S and 4 of 10=, removing 7 query bases. The back 115 - 112
    // = 3 shortens 5= to 2=, so qEnd is 20 - 3 = 17.
    ExpectOutcome(ClipToReferenceWindow(s), 7, 7, 17, 104, "6=2I2=");
    EXPECT_EQ(s.cigar.ToStdString(), "6=2I2=");
}

TEST(ClipToReferenceWindowTest, FlankingInsertions)
{
    const QueryClipSettings q = Mapped(Strand::FORWARD, 100, "3S10=2I5=", 0, 20, 0, 0);
    ReferenceClipSettings keep(q, 115, 100, 110, false);
    // Window end 110 removes all of 5=. Keeping leaves the trailing 2I (qEnd 15); excising removes
    // it too (qEnd 13).
    ExpectOutcome(ClipToReferenceWindow(keep), 0, 0, 15, 100, "3S10=2I");
    ReferenceClipSettings excise(q, 115, 100, 110, true);
    ExpectOutcome(ClipToReferenceWindow(excise), 0, 0, 13, 100, "3S10=");
    ReferenceClipSettings leading(Mapped(Strand::FORWARD, 100, "4I6=", 0, 10, 0, 0), 106, 100, 103,
                                  true);
    // The front trims nothing, so 4I is still leading, and excising counts its 4 query bases into
    // the offset.
    ExpectOutcome(ClipToReferenceWindow(leading), 4, 4, 7, 100, "3=");
}

TEST(ClipToReferenceWindowTest, ReverseReadsCountFromTheCigarsEnd)
{
    // In reference order the read's start is at the CIGAR's end.
    const QueryClipSettings q = Mapped(Strand::REVERSE, 100, "3S10=2I5=", 0, 20, 0, 0);
    ReferenceClipSettings s(q, 115, 104, 112, false);
    // The trim matches TrimsBothEnds, but the 7 bases at the CIGAR start now come off the read
    // end: qStart 3, qEnd 20 - 7 = 13.
    ExpectOutcome(ClipToReferenceWindow(s), 3, 3, 13, 104, "6=2I2=");
}
