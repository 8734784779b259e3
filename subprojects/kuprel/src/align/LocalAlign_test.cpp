/*
 * Checks LocalAlign and LocalAlignScorer against worked cases and against random mutated
 * sequences. Worked cases fix scores, positions, mismatch counts and "="/"X" CIGARs, the empty
 * result and the packed CIGAR form. Random cases have no expected values: ExpectConsistent replays
 * each CIGAR over the two sequences, and the scorer's score is compared with LocalAlign's score
 * for the same pair.
 */
#include "align/LocalAlign.h"
#include "align/LocalAlignScorer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Nuvora {
namespace Align {
namespace {

// One expected alignment, with 0-based inclusive positions as LocalAlignment gives them.
struct Case {
    std::string target;
    std::string query;
    uint16_t score;
    int32_t targetBegin;
    int32_t targetEnd;
    int32_t queryBegin;
    int32_t queryEnd;
    int32_t mismatches;
    std::string cigarText;
};

TEST(LocalAlign, DefaultScoresGivePositionsScoreAndEqualDiffCigar)
{
    // The scores follow from the defaults. Seven equal bases and one different give 7·2 − 2 = 12.
    // Sixteen equal bases around one inserted base give 32 − 3 = 29, because a one-base gap costs
    // only the open penalty. Fifteen equal bases around one deleted base give 30 − 3 = 27.
    const std::vector<Case> cases{
        {"AACCGGTT", "CCGG", 8, 2, 5, 0, 3, 0, "4="},
        {"CCGG", "TTCCGGTT", 8, 0, 3, 2, 5, 0, "2S4=2S"},
        {"ACGTACGT", "ACGAACGT", 12, 0, 7, 0, 7, 1, "3=1X4="},
        // Lower case counts as its upper-case base.
        {"acgtacgt", "ACGTACGT", 16, 0, 7, 0, 7, 0, "8="},
        // One inserted query base, one deleted target base.
        {"ACGTACGTACGTACGT", "ACGTACGTCACGTACGT", 29, 0, 15, 0, 16, 1, "8=1I8="},
        {"ACGTACGTACGTACGT", "ACGTACGACGTACGT", 27, 0, 15, 0, 14, 1, "7=1D8="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query + " against " + c.target);
        const LocalAlignment a = LocalAlign(c.target, c.query, LocalAlignConfig::Default());
        EXPECT_EQ(a.score, c.score);
        EXPECT_EQ(a.targetBegin, c.targetBegin);
        EXPECT_EQ(a.targetEnd, c.targetEnd);
        EXPECT_EQ(a.queryBegin, c.queryBegin);
        EXPECT_EQ(a.queryEnd, c.queryEnd);
        EXPECT_EQ(a.mismatches, c.mismatches);
        EXPECT_EQ(a.cigarText, c.cigarText);
    }
}

TEST(LocalAlign, PackedCigarMatchesText)
{
    // Each packed entry is the length shifted left by 4, plus the code: 2S is 2<<4|4 = 36 and 4=
    // is 4<<4|7 = 71.
    const LocalAlignment a = LocalAlign("CCGG", "TTCCGGTT", LocalAlignConfig::Default());
    // Codes in the order "MIDNSHP=X": S is 4, = is 7.
    EXPECT_EQ(a.cigar, (std::vector<uint32_t>{2 << 4 | 4, 4 << 4 | 7, 2 << 4 | 4}));
}

TEST(LocalAlign, ScoresAboveEightBitsAreExact)
{
    // 300 matches score 600, which is past what 8 bits hold, so the exact value needs the 16-bit
    // fallback.
    const std::string seq(300, 'A');
    const LocalAlignment a = LocalAlign(seq, seq, LocalAlignConfig::Default());
    EXPECT_EQ(a.score, 600);
    EXPECT_EQ(a.cigarText, "300=");
}

TEST(LocalAlign, NothingToAlignGivesTheEmptyResult)
{
    const std::vector<std::pair<std::string, std::string>> inputs{
        {"", "ACGT"}, {"ACGT", ""}, {"", ""}, {"AAAAAAAAAAAAAAAAAAAA", "CCCCCCCCCCCCCCCCCC"}};
    for (const auto& [target, query] : inputs) {
        SCOPED_TRACE("'" + query + "' against '" + target + "'");
        // A real alignment first, so that no value can be left over from it.
        LocalAlign("ACGTACGT", "ACGTACGT", LocalAlignConfig::Default());
        const LocalAlignment a = LocalAlign(target, query, LocalAlignConfig::Default());
        EXPECT_EQ(a.score, 0);
        EXPECT_EQ(a.targetBegin, 0);
        EXPECT_EQ(a.targetEnd, 0);
        EXPECT_EQ(a.queryBegin, 0);
        EXPECT_EQ(a.queryEnd, 0);
        EXPECT_EQ(a.mismatches, 0);
        EXPECT_TRUE(a.cigar.empty());
        EXPECT_EQ(a.cigarText, "");
    }
}

TEST(LocalAlign, ShortQueriesLeaveStandardErrorClean)
{
    testing::internal::CaptureStderr();
    LocalAlign("AACCGGTT", "CCGG", LocalAlignConfig::Default());
    // All three queries are shorter than the 15 bases below which the library would write to
    // standard error on its own.
    LocalAlign("AACCGGTT", std::vector<std::string>{"CG", "ACCGGTTAC"}, {2, 5, 3, 3});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

/// Reads the CIGAR text back and checks it spells out the alignment.
void ExpectConsistent(const LocalAlignment& a, const std::string& target, const std::string& query)
{
    // An "M" would hide which aligned bases differ, so any "M" fails the check at once.
    ASSERT_EQ(a.cigarText.find('M'), std::string::npos) << a.cigarText;
    int32_t t = a.targetBegin;
    // The query cursor starts at 0, because a leading soft clip advances it the same way an
    // insertion does. The target cursor starts at targetBegin, because clipped bases use no
    // target.
    int32_t q = 0;
    size_t pos = 0;
    while (pos < a.cigarText.size()) {
        size_t digits = 0;
        // stoi also reports how many digits it read, and the operation letter comes right after
        // them.
        const int32_t n = std::stoi(a.cigarText.substr(pos), &digits);
        const char op = a.cigarText[pos + digits];
        pos += digits + 1;
        for (int32_t k = 0; k < n; ++k) {
            switch (op) {
                case '=':
                    ASSERT_EQ(target[t++], query[q++]);
                    break;
                case 'X':
                    ASSERT_NE(target[t++], query[q++]);
                    break;
                case 'D':
                    ++t;
                    break;
                case 'I':
                case 'S':
                    ++q;
                    break;
                default:
                    FAIL() << "unexpected operation " << op;
            }
        }
    }
    EXPECT_EQ(q, static_cast<int32_t>(query.size()));
    // The walk must use every query base and leave the target cursor one past the inclusive end.
    EXPECT_EQ(t, a.targetEnd + 1);
}

TEST(LocalAlign, CigarOfMutatedCopiesReadsBackWithoutM)
{
    // The fixed seed makes the random cases the same on every run.
    std::mt19937 rng{11};
    const std::string bases = "ACGT";
    for (int round = 0; round < 50; ++round) {
        std::string target;
        for (int i = 0; i < 200; ++i) target += bases[rng() % 4];
        // This takes a 120-base window starting somewhere in the first 50 bases. About one base in
        // 20 is then redrawn, sometimes to itself. Finally one base is inserted at 60 and one is
        // removed at 90, so aligning it needs both substitutions and gaps.
        std::string query = target.substr(rng() % 50, 120);
        for (char& base : query) {
            if (rng() % 20 == 0) base = bases[rng() % 4];
        }
        query.insert(query.begin() + 60, 'A');
        query.erase(query.begin() + 90);
        // The second configuration, with mismatch 5 and gaps 3/3, can choose different paths, so
        // both scorings must give CIGARs that read back correctly.
        for (const LocalAlignConfig config : {LocalAlignConfig::Default(), {2, 5, 3, 3}}) {
            ExpectConsistent(LocalAlign(target, query, config), target, query);
        }
    }
}

TEST(LocalAlign, ListFormKeepsQueryOrder)
{
    const std::string target = "AACCGGTTACGTACGT";
    // The empty query still takes its slot, so result 2 must equal the empty alignment rather than
    // being dropped.
    const std::vector<std::string> queries{"CCGG", "ACGAACGT", "", "TTCCGGTT"};
    const std::vector<LocalAlignment> all = LocalAlign(target, queries, {2, 5, 3, 3});
    ASSERT_EQ(all.size(), queries.size());
    for (size_t i = 0; i < queries.size(); ++i) {
        const LocalAlignment one = LocalAlign(target, queries[i], {2, 5, 3, 3});
        EXPECT_EQ(all[i].score, one.score);
        EXPECT_EQ(all[i].targetBegin, one.targetBegin);
        EXPECT_EQ(all[i].cigarText, one.cigarText);
    }
    EXPECT_TRUE(LocalAlign(target, std::vector<std::string>{}, {2, 5, 3, 3}).empty());
}

TEST(LocalAlignScorer, GivesTheScoresOfLocalAlign)
{
    std::mt19937 rng{5};
    // N is included because it mismatches every base, N itself too, so random scores also use the
    // matrix's N row and column.
    const std::string bases = "ACGTN";
    for (int round = 0; round < 20; ++round) {
        std::string query;
        for (int i = 0; i < 10 + round * 7; ++i) query += bases[rng() % 5];
        const LocalAlignScorer scorer{query, LocalAlignConfig::Default()};
        for (int t = 0; t < 5; ++t) {
            std::string target = query.substr(rng() % 5);
            for (char& base : target) {
                if (rng() % 6 == 0) base = bases[rng() % 5];
            }
            // Each target is the query with up to 4 leading bases removed and about one base in 6
            // redrawn. Up to 29 of the query's leading bases are then appended, so a target can
            // hold more than one partial match.
            target += query.substr(0, rng() % 30);
            EXPECT_EQ(scorer.Score(target),
                      LocalAlign(target, query, LocalAlignConfig::Default()).score);
        }
        // An empty target gives 0, because Align returns the default result before calling the
        // library.
        EXPECT_EQ(scorer.Score(""), 0);
    }
    EXPECT_EQ(LocalAlignScorer("", LocalAlignConfig::Default()).Score("ACGT"), 0);
}

}  // namespace
}  // namespace Align
}  // namespace Nuvora
