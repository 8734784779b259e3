/*
 * Tests the chimera labeller end to end and step by step: the vote formula, the chimeric
 * threshold, the abundance-order checks, the untested cases, the candidate search, the column
 * layout, reading abundances from ids, and the text form of a label. Most cases use fixture
 * parents that differ every 40 bases, with a chimera joining P1's first half to P2's second.
 */
#include "nuvora/cluster/ChimeraLabeler.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "nuvora/cluster/ChimeraTestSequences.h"
#include "nuvora/cluster/ReverseComplement.h"

namespace Nuvora {
namespace Selvo {
namespace {

using testdata::RandomSequence;
using ChimeraFixture = testdata::ChimeraSequences;

// A threshold of 1.0 puts the fixtures on both sides of the cut: eight differences on each side
// score exactly 1.0 and stay real, while nine and nine score 1.265625. Queries with an abundance
// above 100 are not tested.
ChimeraLabeler CuttingLabeler()
{
    return ChimeraLabeler{1.0, 100, false};
}

TEST(ChimeraLabeler, VoteAndCrossoverScores)
{
    // 9 / ((0 + 2) * 4 + 0) = 9/8.
    EXPECT_DOUBLE_EQ(ChimeraLabeler::VoteScore(9, 0, 0), 1.125);
    EXPECT_DOUBLE_EQ(ChimeraLabeler::VoteScore(3, 1, 4), 0.1875);
    EXPECT_DOUBLE_EQ(ChimeraLabeler::VoteScore(0, 0, 0), 0.0);
    // 1.125 squared. Eight votes per side give 8/8 squared, which is 1.0.
    EXPECT_DOUBLE_EQ(ChimeraLabeler::CrossoverScore(9, 0, 0, 9, 0, 0), 1.265625);
    EXPECT_DOUBLE_EQ(ChimeraLabeler::CrossoverScore(8, 0, 0, 8, 0, 0), 1.0);
}

TEST(ChimeraLabeler, ChimeraScoresFollowDifferingColumns)
{
    struct Case {
        int left;
        int right;
        double score;
        bool chimeric;
    };
    // Each side of the fixture chimera votes only for its own parent and holds no agreements, so
    // the score is left/8 times right/8. Nine and eight give 1.125, and eight and seven give
    // 0.875. Only scores above 1.0 are chimeric.
    for (const Case c : {Case{9, 9, 1.265625, true}, Case{8, 8, 1.0, false},
                         Case{9, 8, 1.125, true}, Case{8, 7, 0.875, false}}) {
        SCOPED_TRACE(std::to_string(c.left) + " and " + std::to_string(c.right) + " columns");
        const ChimeraFixture f{c.left, c.right};
        ChimeraLabeler labeler = CuttingLabeler();
        const std::vector<ChimeraLabel> labels =
            labeler.LabelSequences({"P1", "P2", "Q"}, {f.p1, f.p2, f.chimera}, {10, 9, 5});

        EXPECT_EQ(labels[0].score, -1.0);
        EXPECT_EQ(labels[1].score, -1.0);
        const ChimeraLabel& q = labels[2];
        EXPECT_DOUBLE_EQ(q.score, c.score);
        EXPECT_EQ(q.chimeric, c.chimeric);
        EXPECT_EQ(q.leftParent, "P1");
        EXPECT_EQ(q.rightParent, "P2");
        // The crossover counts query bases up to and including the last left difference, which is
        // a zero-based index, hence the + 1.
        EXPECT_EQ(q.crossover, f.lastLeftDifference + 1);
        // Only a real query becomes a parent and lowers the abundance bound.
        if (c.chimeric) {
            // A chimeric query leaves the bound at 9, so an abundance of 6 is accepted.
            EXPECT_NO_THROW(labeler.LabelSequence("Next", f.p1, 6));
        } else {
            // A real query at abundance 5 becomes the bound, so 6 is out of order.
            EXPECT_THROW(labeler.LabelSequence("Next", f.p1, 6), std::runtime_error);
        }
    }
}

TEST(ChimeraLabeler, FirstTwoSequencesAreRealUntested)
{
    const ChimeraFixture f{9, 9};
    ChimeraLabeler labeler = CuttingLabeler();
    // Q comes first, before any parent exists, so it is stored real and untested even though it is
    // the chimera. P1 then finds only one parent.
    const std::vector<ChimeraLabel> labels =
        labeler.LabelSequences({"Q", "P1"}, {f.chimera, f.p1}, {10, 9});
    for (const ChimeraLabel& label : labels) {
        EXPECT_FALSE(label.chimeric);
        EXPECT_EQ(label.leftParent, "N/A");
        EXPECT_EQ(label.rightParent, "N/A");
        EXPECT_EQ(label.crossover, -1);
        EXPECT_EQ(label.score, -1.0);
    }
}

TEST(ChimeraLabeler, AbundanceOrderIsCheckedAgainstLeastAbundantParent)
{
    const ChimeraFixture f{9, 9};
    {
        ChimeraLabeler labeler = CuttingLabeler();
        labeler.LabelSequence("A", f.p1, 10);
        // Equal abundances pass, because only a greater one throws.
        labeler.LabelSequence("B", f.p2, 10);
        labeler.LabelSequence("C", RandomSequence(800, 9), 7);
        try {
            // C is labelled real and stored, which lowers the bound to 7, so 8 throws.
            labeler.LabelSequence("D", f.p1, 8);
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Sequences analyzed out of order!");
        }
    }
    {
        // A chimeric query does not lower the bound.
        ChimeraLabeler labeler = CuttingLabeler();
        labeler.LabelSequence("A", f.p1, 10);
        labeler.LabelSequence("B", f.p2, 9);
        EXPECT_TRUE(labeler.LabelSequence("Q", f.chimera, 5).chimeric);
        EXPECT_NO_THROW(labeler.LabelSequence("D", RandomSequence(800, 9), 8));
    }
}

TEST(ChimeraLabeler, QueriesAboveMaxTestedAbundanceAreRealUntested)
{
    const ChimeraFixture f{9, 9};
    // 101 is above the limit of 100, so the query is stored untested with score -1. 100 is not
    // above the limit and is scored.
    for (const uint64_t abundance : {101, 100}) {
        ChimeraLabeler labeler = CuttingLabeler();
        labeler.LabelSequence("A", f.p1, 300);
        labeler.LabelSequence("B", f.p2, 200);
        const ChimeraLabel label = labeler.LabelSequence("Q", f.chimera, abundance);
        EXPECT_EQ(label.chimeric, abundance == 100);
        EXPECT_EQ(label.score, abundance == 100 ? 1.265625 : -1.0);
    }
}

TEST(ChimeraLabeler, SingleCandidateMeansReal)
{
    const ChimeraFixture f{9, 9};
    ChimeraLabeler labeler = CuttingLabeler();
    labeler.LabelSequence("A", f.p1, 10);
    labeler.LabelSequence("B", f.p2, 9);
    // Each piece of P1 matches entry 0 with the highest possible score, which ends the search
    // there.
    EXPECT_EQ(labeler.FindCandidateParents(f.p1), std::vector<size_t>{0});
    // The reverse strand of P2 finds P2's reverse-complement entry.
    std::string reverse = f.p2;
    ReverseComplement(reverse);
    EXPECT_EQ(labeler.FindCandidateParents(reverse), std::vector<size_t>{3});
    // The first two pieces match P1's entry 0 exactly, and the last two match P2's forward entry
    // 2.
    EXPECT_EQ(labeler.FindCandidateParents(f.chimera), (std::vector<size_t>{0, 2}));

    // The copy of P1 finds only entry 0, so it is real and keeps score -1 with no parents.
    const ChimeraLabel label = labeler.LabelSequence("Copy", f.p1, 8);
    EXPECT_FALSE(label.chimeric);
    EXPECT_EQ(label.score, -1.0);
    EXPECT_EQ(label.leftParent, "N/A");
}

TEST(ChimeraLabeler, ShortAndEmptySequencesAreReal)
{
    const ChimeraFixture f{9, 9};
    ChimeraLabeler labeler = CuttingLabeler();
    labeler.LabelSequence("A", f.p1, 10);
    labeler.LabelSequence("B", f.p2, 9);
    // For "" and "ACG" all four pieces are empty, every piece falls back to entry 0, and the
    // single candidate makes the query real. Each query is then stored as a parent.
    for (const std::string query : {"", "ACG", "ACGTACGT"}) {
        const ChimeraLabel label = labeler.LabelSequence("Q" + query, query, 5);
        EXPECT_FALSE(label.chimeric);
        EXPECT_GE(label.score, -1.0);
    }
    // An empty parent is harmless for the queries after it.
    EXPECT_TRUE(labeler.LabelSequence("Q", f.chimera, 5).chimeric);
}

TEST(ChimeraLabeler, AlignToQueryWidensInsertionColumns)
{
    const std::string parent = RandomSequence(200, 21);
    std::string withInsertion = parent;
    withInsertion.insert(100, "TTT");
    ChimeraLabeler labeler = CuttingLabeler();
    labeler.AddParent("P", parent, 10);
    labeler.AddParent("I", withInsertion, 9);

    // Candidates 0 and 2 are the forward entries of P and I.
    const std::vector<std::string> rows = labeler.AlignToQuery(parent, {0, 2});
    ASSERT_EQ(rows.size(), 3u);
    // The query and the parent without the insertion get gaps there.
    const std::string gapped = parent.substr(0, 100) + "---" + parent.substr(100);
    EXPECT_EQ(rows[0], gapped);
    EXPECT_EQ(rows[1], gapped);
    EXPECT_EQ(rows[2], withInsertion);
}

TEST(ChimeraLabeler, AlignToQueryPlacesSoftClipsBesideAlignedBases)
{
    const std::string query = RandomSequence(120, 31);
    // The candidate covers query bases 40-79 with unrelated bases at its ends.
    const std::string candidate = "GGGGG" + query.substr(40, 40) + "CCCCC";
    ChimeraLabeler labeler = CuttingLabeler();
    labeler.AddParent("P", candidate, 10);

    const std::vector<std::string> rows = labeler.AlignToQuery(query, {0});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), rows[1].size());
    // The candidate's five-base ends lie beside query columns 40 and 80 as insertions, so the
    // query row gains five dashes at each place.
    EXPECT_EQ(rows[1], std::string(40, '-') + candidate + std::string(40, '-'));
    EXPECT_EQ(rows[0],
              query.substr(0, 40) + "-----" + query.substr(40, 40) + "-----" + query.substr(80));
}

TEST(ChimeraLabeler, IdenticalRowsScoreZero)
{
    const std::vector<std::string> rows{"ACGTACGT", "ACGAACGT", "ACGAACGT"};
    // Only column 3 is diagnostic, and it is an agreement. Moving it to the left leaves no votes
    // on the right, so the scan stops with score 0 at crossover 0, and the tie rule puts B first.
    const ChimeraLabel label = ChimeraLabeler::ScoreParentPair(rows, "Q", "A", "B", 1, 2);
    EXPECT_EQ(label.score, 0.0);
    EXPECT_EQ(label.crossover, 0);
    EXPECT_EQ(label.leftParent, "B");
    EXPECT_EQ(label.rightParent, "A");
}

TEST(ChimeraLabeler, ListLengthsMustMatch)
{
    ChimeraLabeler labeler = CuttingLabeler();
    try {
        // There are two ids and one sequence.
        labeler.LabelSequences({"a", "b"}, {"ACGT"}, {1, 1});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Input containers must contain the same number of elements.");
    }
}

TEST(ChimeraLabeler, AbundanceFromIdIsReadFromFourthField)
{
    const ChimeraFixture f{9, 9};
    ChimeraLabeler labeler = CuttingLabeler();
    // The fourth fields give the abundances 10, 9 and 5.
    const std::vector<ChimeraLabel> labels = labeler.LabelSequences(
        {"s_g_0_numreads10", "s_g_1_numreads9", "s_g_2_numreads5"}, {f.p1, f.p2, f.chimera});
    EXPECT_TRUE(labels[2].chimeric);
    // Out of order once read from the ids: the chimera is no parent, so 9 is
    // the bound.
    EXPECT_NO_THROW(labeler.LabelSequences({"s_g_3_numreads9"}, {f.p1}));
    // 10 is above the bound of 9.
    EXPECT_THROW(labeler.LabelSequences({"s_g_4_numreads10"}, {f.p1}), std::runtime_error);
    // "short" has fewer than eight characters, so substr throws.
    EXPECT_THROW(labeler.LabelSequences({"s_g_3_short"}, {f.p1}), std::out_of_range);
    // "X" holds no digits, so std::stoull throws.
    EXPECT_THROW(labeler.LabelSequences({"s_g_3_numreadsX"}, {f.p1}), std::invalid_argument);
    // A single field is fewer than four, so AbundanceFromId throws std::runtime_error.
    EXPECT_THROW(labeler.LabelSequences({"no-fields"}, {f.p1}), std::runtime_error);
}

TEST(ChimeraLabel, TextForm)
{
    std::ostringstream os;
    os << ChimeraLabel{"x"} << ' ' << ChimeraLabel{} << ' '
       << ChimeraLabel{"q", "l", "r", 12, 1.265625};
    // The default label's id is "Dummy", and the stream's default precision of six significant
    // digits prints 1.265625 as 1.26562.
    EXPECT_EQ(os.str(), "x,False,NaN,N/A,N/A,-1 Dummy,False,NaN,N/A,N/A,-1 q,False,1.26562,l,r,12");
}

}  // namespace
}  // namespace Selvo
}  // namespace Nuvora
