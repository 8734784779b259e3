/*
 * Tests parsing of both strands, canonical hashing, minimizer passes, pair hashes and single hits,
 * mostly against exact expected lists. CanonicalListOf builds a hashed set whose canonical values
 * are chosen directly by inverting the k = 8 masked hash. Indexes turns the surviving entries back
 * into 0-based positions, so minimizer cases can be written as plain value lists with expected
 * indexes.
 */
#include "tessel/Mers.h"

#include <gtest/gtest.h>

#include "tessel/DBGraph.h"
#include "tessel/Kmer.h"
#include "tessel/KmerParser.h"

using namespace Nuvora::Tessel;

namespace {

uint64_t Value(const std::string& bases)
{
    Kmer kmer{0, 0, static_cast<uint8_t>(bases.size())};
    for (const char base : bases) kmer.PushBack(base);
    return kmer.value;
}

/// A hashed set (k = 8) whose canonical list holds exactly these values, at
/// positions 1, 2, 3, ...: each forward hit is the value that hashes to the
/// wanted one, each reverse hit one that hashes higher.
Mers CanonicalListOf(const std::vector<uint64_t>& values)
{
    constexpr uint8_t k = 8;
    // Built once: for every x in the 2k-bit range, the slot at x's hash records x, so looking up a
    // wanted hash gives a value that hashes to it.
    static const std::vector<uint64_t> unhash = [] {
        std::vector<uint64_t> inverse(1u << (2 * k));
        for (uint64_t x = 0; x < inverse.size(); ++x) inverse[MaskedHash64(x, k)] = x;
        return inverse;
    }();
    Mers mers{k};
    for (size_t i = 0; i < values.size(); ++i) {
        const auto position = static_cast<uint32_t>(i + 1);
        mers.Add(Mer{unhash[values[i]], position, 0});
        // The reverse hit aims 1000 higher than the forward one, so BuildCanonical keeps the
        // forward hit and its position.
        mers.Add(Mer{unhash[values[i] + 1000], position, 1});
    }
    mers.BuildCanonical();
    return mers;
}

/// The 0-based indexes of the canonical list's entries.
std::vector<uint32_t> Indexes(const Mers& mers)
{
    std::vector<uint32_t> indexes;
    for (const Mer& hit : mers.CanonicalMers()) indexes.push_back(hit.position - 1);
    return indexes;
}

}  // namespace

TEST(MersTest, ParseMersGivesBothStrandsOfEveryWindow)
{
    const Mers mers = KmerParser{3}.ParseMers("ACGTA");
    EXPECT_EQ(mers.K(), 3);
    EXPECT_EQ(mers.ForwardMers(),
              (std::vector<Mer>{{Value("ACG"), 1, 0}, {Value("CGT"), 2, 0}, {Value("GTA"), 3, 0}}));
    EXPECT_EQ(mers.ReverseMers(),
              (std::vector<Mer>{{Value("CGT"), 1, 1}, {Value("ACG"), 2, 1}, {Value("TAC"), 3, 1}}));
    EXPECT_FALSE(mers.Hashed());
    EXPECT_EQ(mers.MinimizerLevel(), -1);

    // A byte that is no base moves the position on by k.
    const Mers afterN = KmerParser{3}.ParseMers("NACGxGTT");
    // N moves the first window to position 1 + 3 = 4, where ACG is emitted, and the position
    // becomes 5; x moves it to 8 and restarts the count of valid bases, so GTT is the next window.
    EXPECT_EQ(afterN.ForwardMers(), (std::vector<Mer>{{Value("ACG"), 4, 0}, {Value("GTT"), 8, 0}}));
    EXPECT_EQ(afterN.ReverseMers(), (std::vector<Mer>{{Value("CGT"), 4, 1}, {Value("AAC"), 8, 1}}));

    // 33 bases at k = 32 give two windows; the second checks that the reverse value, shifted in at
    // the top, matches a full-word reverse complement.
    const Mers wide = KmerParser{32}.ParseMers(std::string(31, 'T') + "GA");
    ASSERT_EQ(wide.ForwardMers().size(), 2u);
    EXPECT_EQ(wide.ReverseMers()[1].value, ReverseComplementValue(wide.ForwardMers()[1].value, 32));

    try {
        KmerParser{4}.ParseMers("ACG");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "[tessel] parsing ERROR: DNA sequence shorter than kmer size.");
    }
}

TEST(MersTest, BuildCanonicalKeepsTheSmallerHashPerWindow)
{
    Mers mers = KmerParser{3}.ParseMers("ACGTAC");
    const std::vector<Mer> forward = mers.ForwardMers();
    const std::vector<Mer> reverse = mers.ReverseMers();
    mers.BuildCanonical();
    EXPECT_TRUE(mers.Hashed());
    EXPECT_EQ(mers.MinimizerLevel(), 0);
    ASSERT_EQ(mers.CanonicalMers().size(), forward.size());
    for (size_t i = 0; i < forward.size(); ++i) {
        const uint64_t f = MaskedHash64(forward[i].value, 3);
        const uint64_t r = MaskedHash64(reverse[i].value, 3);
        EXPECT_EQ(mers.ForwardMers()[i].value, f);
        EXPECT_EQ(mers.ReverseMers()[i].value, r);
        EXPECT_EQ(mers.CanonicalMers()[i],
                  f < r ? Mer(f, forward[i].position, 0) : Mer(r, reverse[i].position, 1));
    }

    // ACGT is its own reverse complement, so its one window has equal hashes and is dropped.
    Mers palindrome = KmerParser{4}.ParseMers("ACGT");
    palindrome.BuildCanonical();
    EXPECT_TRUE(palindrome.CanonicalMers().empty());

    // At k = 32 the mask covers the whole word: the plain 64-bit hash.
    Mers wide{32};
    wide.Add(Mer{0x0123456789ABCDEFull, 1, 0});
    wide.Add(Mer{0xFEDCBA9876543210ull, 1, 1});
    wide.BuildCanonical();
    EXPECT_EQ(wide.ForwardMers()[0].value, Hash64(0x0123456789ABCDEFull));
    EXPECT_EQ(Mers::MaskedHash(42, ~uint64_t{0}), Hash64(42));

    Mers uneven{3};
    uneven.Add(Mer{Value("ACG"), 1, 0});
    // One forward hit and no reverse hit: the length check throws before anything is hashed, so
    // Hashed stays false.
    EXPECT_THROW(uneven.BuildCanonical(), std::runtime_error);
    EXPECT_FALSE(uneven.Hashed());
}

TEST(MersTest, MinimizerTable)
{
    struct Case {
        std::vector<uint64_t> values;
        uint32_t w;
        std::vector<uint32_t> kept;
    };
    // First case, w = 3: windows 3 1 4 through 1 5 9 have minimum 1 at index 1 or 3, and 5 9 2 and
    // 9 2 6 have 2 at index 6, giving 1, 3, 6. In the fourth case index 1 is kept first; then the
    // 0 at index 5 pops the run of 2s from the back, keeping index 4, while 3 and 2 lie before it
    // and are skipped. A list shorter than w is one window.
    const std::vector<Case> cases{
        {{3, 1, 4, 1, 5, 9, 2, 6}, 3, {1, 3, 6}},
        {{1, 2, 3, 4, 5}, 2, {0, 1, 2, 3}},
        {{5, 4, 3, 2, 1}, 2, {1, 2, 3, 4}},
        {{4, 2, 2, 2, 2, 0}, 5, {1, 4, 5}},
        {{1, 1, 1, 1}, 2, {0, 1, 2, 3}},
        {{2, 1, 1, 3}, 2, {1, 2}},
        {{7, 3}, 5, {1}},
        {{}, 1, {}},
        {{}, 3, {}},
        {{6, 2, 8}, 1, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Mers mers = CanonicalListOf(c.values);
        mers.Minimizers(c.w);
        EXPECT_EQ(Indexes(mers), c.kept) << "w=" << c.w << " first=" << c.values.size();
        EXPECT_EQ(mers.MinimizerLevel(), 1);
    }
}

TEST(MersTest, MinimizerPassesRepeatAndHashFirst)
{
    Mers mers = CanonicalListOf({3, 1, 4, 1, 5, 9, 2, 6});
    mers.Minimizers(3);  // indexes 1, 3, 6: values 1, 1, 2
    mers.Minimizers(3);  // one window: its minimum 1, at both positions
    // Indexes reads positions, which the passes carry along, so they still point into the first
    // list.
    EXPECT_EQ(Indexes(mers), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(mers.MinimizerLevel(), 2);

    Mers fresh = KmerParser{5}.ParseMers("GATTACAGGCTTAGC");
    fresh.Minimizers(4);
    EXPECT_TRUE(fresh.Hashed());
    EXPECT_EQ(fresh.MinimizerLevel(), 1);
    EXPECT_FALSE(fresh.CanonicalMers().empty());

    Mers refused = KmerParser{5}.ParseMers("GATTACAGG");
    // The window is checked before hashing, so a refused call leaves the set unhashed at level -1.
    EXPECT_THROW(refused.Minimizers(0), std::invalid_argument);
    EXPECT_FALSE(refused.Hashed());
    EXPECT_EQ(refused.MinimizerLevel(), -1);
}

TEST(MersTest, PairHashes)
{
    // The neighbour pairs 9, 4 and 4, 7 are packed with the smaller value high, as 4 << 32 | 9 and
    // 4 << 32 | 7; a single entry has no neighbour and gives no pair.
    const Mers mers = CanonicalListOf({9, 4, 7});
    EXPECT_EQ(mers.PairHashes(), (std::vector<Mer>{{Hash64((uint64_t{4} << 32) | 9), 0, 0},
                                                   {Hash64((uint64_t{4} << 32) | 7), 0, 0}}));
    EXPECT_TRUE(CanonicalListOf({9}).PairHashes().empty());

    // k = 17 is above the 16-base limit that lets two values share one 64-bit key, so PairHashes
    // throws.
    Mers tooLong = KmerParser{17}.ParseMers(std::string(20, 'A') + "CG");
    tooLong.BuildCanonical();
    try {
        tooLong.PairHashes();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "[tessel] Mers ERROR: Kmer must be <= 16 bp.");
    }
}

TEST(MersTest, SingleHits)
{
    Mer hit{Value("AACG"), 7, 0};
    EXPECT_EQ(hit.ToString(4), "AACG");
    // Bits above the low 2k = 8 are ignored when spelling.
    EXPECT_EQ(Mer(Value("AACG") | (uint64_t{3} << 8), 1, 0).ToString(4), "AACG");
    hit.ReverseComplement(4);
    EXPECT_EQ(hit, Mer(Value("CGTT"), 7, 1));
    // Any strand other than 0 flips to 0.
    hit.strand = 5;
    hit.ReverseComplement(4);
    EXPECT_EQ(hit, Mer(Value("AACG"), 7, 0));

    EXPECT_EQ(Mer{}, Mer(0, 1, 0));
    EXPECT_EQ(Mer{uint8_t{1}}, Mer(0, 1, 1));

    const Mer a{Value("AAC"), 1, 0};
    const Mer b{Value("GTT"), 1, 0};
    EXPECT_EQ(Mer::HashLessEqual(a, b, 3), MaskedHash64(a.value, 3) <= MaskedHash64(b.value, 3));
    EXPECT_EQ(Mer::HashLessEqual(b, a, 3), MaskedHash64(b.value, 3) <= MaskedHash64(a.value, 3));
    EXPECT_TRUE(Mer::HashLessEqual(a, a, 3));
}

TEST(MersTest, AddMersToGraph)
{
    DBGraph graph{3, 2};
    EXPECT_EQ(graph.AddMers(KmerParser{3}.ParseMers("ACGTA"), 2), 1);
    // ACG and CGT share one canonical node; GTA is canonical.
    ASSERT_EQ(graph.NumNodes(), 2u);
    EXPECT_EQ(graph.Nodes().at(Value("ACG")).FirstReadId(), 2u);
    EXPECT_EQ(graph.Nodes().at(Value("GTA")).FirstReadId(), 2u);
    EXPECT_EQ(graph.NumEdges(), 0u);

    DBGraph unchanged{16, 1};
    EXPECT_EQ(unchanged.AddMers(KmerParser{16}.ParseMers(std::string(16, 'C')), 1), -2);
    EXPECT_EQ(unchanged.AddMers(Mers{33}, 1), -1);
    EXPECT_EQ(unchanged.AddMers(Mers{32}, 1), -1);
    EXPECT_EQ(unchanged.NumNodes(), 0u);
}
