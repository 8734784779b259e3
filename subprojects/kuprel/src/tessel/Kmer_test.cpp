/*
 * Tests the Kmer bit layout and its helpers: base codes, Hash64 and its masked form, and reverse
 * complement at every k. It also covers both canonical families with their strand toggling, push
 * operations, packing order, comparisons, dinucleotide repeats and KmersToSequence. FromText and
 * NaiveReverseComplement build the reference values that the checks compare against.
 */
#include "tessel/Kmer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace Nuvora {
namespace Tessel {
namespace {

// Starting from value 0 with size set to the text's length, k pushes through the 2k-bit mask leave
// exactly those letters.
Kmer FromText(const std::string& bases)
{
    Kmer kmer{0, 0, static_cast<uint8_t>(bases.size())};
    for (const char base : bases) kmer.PushBack(base);
    return kmer;
}

// Reads bases from the last (bits 0 and 1) forward, appending each complement, so the last base
// becomes the first.
uint64_t NaiveReverseComplement(uint64_t value, uint8_t k)
{
    uint64_t rc = 0;
    for (uint8_t i = 0; i < k; ++i) {
        rc = (rc << 2) | (3 - ((value >> (2 * i)) & 3));
    }
    return rc;
}

TEST(Kmer, BaseCodeTable)
{
    for (int byte = 0; byte < 256; ++byte) {
        uint8_t expected = 4;
        if (byte < 4) expected = byte;
        for (int code = 0; code < 4; ++code) {
            if (byte == "ACGT"[code] || byte == "acgt"[code]) expected = code;
        }
        EXPECT_EQ(BaseCodeTable[byte], expected) << byte;
    }
}

TEST(Kmer, Hash64KnownValues)
{
    // Fixed outputs pin the exact mix. "ACGT" packs to 00 01 10 11, which is 0x1B.
    EXPECT_EQ(Hash64(0), 0x77cfa1eef01bca90ULL);
    EXPECT_EQ(Hash64(1), 0x5bca7c69b794f8ceULL);
    EXPECT_EQ(FromText("ACGT").Hash(), Hash64(0x1B));
}

TEST(Kmer, MaskedHashIsABijectionOnItsBits)
{
    for (uint64_t code = 0; code < 4; ++code) {
        // At k = 1 the masked mix maps code c to 3 - c.
        EXPECT_EQ(MaskedHash64(code, 1), 3 - code);
    }
    // Enumerates all 4^k values (16, 1024 and 65536), and each hash stays below the count and is
    // distinct, so the map is a permutation.
    for (const uint8_t k : {2, 5, 8}) {
        std::set<uint64_t> hashes;
        const uint64_t count = uint64_t{1} << (2 * k);
        for (uint64_t value = 0; value < count; ++value) {
            const uint64_t hash = MaskedHash64(value, k);
            EXPECT_LT(hash, count);
            hashes.insert(hash);
        }
        EXPECT_EQ(hashes.size(), count) << "k=" << int{k};
    }
    std::mt19937_64 random{7};
    std::set<uint64_t> hashes;
    for (int i = 0; i < 10000; ++i) {
        const uint64_t value = random();
        EXPECT_EQ(MaskedHash64(value, 32), Hash64(value));
        hashes.insert(MaskedHash64(value & LowBitsMask(15), 15));
    }
    std::set<uint64_t> values;
    // Reseeding with 7 replays the same values, so equal set sizes show that no two sampled
    // 15-mers collided.
    random.seed(7);
    for (int i = 0; i < 10000; ++i) values.insert(random() & LowBitsMask(15));
    EXPECT_EQ(hashes.size(), values.size());
}

TEST(Kmer, ReverseComplementMatchesNaiveAtEveryK)
{
    std::mt19937_64 random{11};
    for (uint8_t k = 1; k <= 32; ++k) {
        for (int i = 0; i < 200; ++i) {
            const uint64_t value = random() & LowBitsMask(k);
            EXPECT_EQ(ReverseComplementValue(value, k), NaiveReverseComplement(value, k))
                << "k=" << int{k} << " value=" << value;
            // Bits above 2k have no effect.
            EXPECT_EQ(ReverseComplementValue(value | ~LowBitsMask(k), k),
                      NaiveReverseComplement(value, k));
        }
    }
}

TEST(Kmer, ReverseComplementAndCanonicalForms)
{
    Kmer aac = FromText("AAC");
    // AAC is 00 00 01, which is 0x01; its reverse complement GTT is 10 11 11, which is 0x2F.
    EXPECT_EQ(aac.value, 0x01u);
    EXPECT_EQ(aac.ToString(), "AAC");
    Kmer rc = aac;
    rc.ReverseComplement();
    EXPECT_EQ(rc.value, 0x2Fu);
    EXPECT_EQ(rc.ToString(), "GTT");
    EXPECT_EQ(rc.strand, 1);
    EXPECT_EQ(aac.CanonicalValue(), 0x01u);
    // 0x01 is below 0x2F, so nothing changes, and equality also needs strand 0.
    EXPECT_EQ(aac.Canonical(), aac);

    Kmer ttt = FromText("TTT");
    EXPECT_EQ(ttt.value, 0x3Fu);
    // AAA (0) is below TTT (0x3F), so the k-mer takes 0 and toggles to strand 1.
    ttt.Canonicalize();
    EXPECT_EQ(ttt.value, 0u);
    EXPECT_EQ(ttt.strand, 1);

    // A palindrome keeps its value and toggles its strand on every call.
    Kmer acgt = FromText("ACGT");
    EXPECT_EQ(acgt.value, 0x1Bu);
    // The reverse complement equals the value, so value >= rc holds and only the strand flips.
    acgt.Canonicalize();
    EXPECT_EQ(acgt.value, 0x1Bu);
    EXPECT_EQ(acgt.strand, 1);
    acgt.Canonicalize();
    EXPECT_EQ(acgt.strand, 0);
    EXPECT_EQ(acgt.Canonical().strand, 1);
    // Equal masked hashes satisfy <=, so the strand flips here too.
    acgt.HashCanonicalize();
    EXPECT_EQ(acgt.strand, 1);
    EXPECT_EQ(acgt.HashCanonical().strand, 0);
    EXPECT_EQ(acgt.HashCanonicalValue(), 0x1Bu);

    // k = 1: A and T are each other's reverse complement; T hashes lower.
    Kmer a{0, 0, 1};
    EXPECT_EQ(ReverseComplementValue(0, 1), 3u);
    // A (0) hashes to 3 and T (3) hashes to 0, so T wins on strand 1.
    EXPECT_EQ(a.HashCanonicalValue(), 3u);
    EXPECT_EQ(a.HashCanonical(), Kmer(3, 1, 1));
    EXPECT_EQ(a.ReverseComplementHash(), MaskedHash64(3, 1));
}

TEST(Kmer, HashCanonicalPicksTheSmallerMaskedHash)
{
    std::mt19937_64 random{3};
    for (int i = 0; i < 1000; ++i) {
        const uint8_t k = 1 + random() % 32;
        const Kmer kmer{random() & LowBitsMask(k), 0, k};
        const uint64_t rc = ReverseComplementValue(kmer.value, k);
        // A strict < keeps the value; the hashes tie only when rc equals the value, because the
        // mix is a bijection.
        const uint64_t expected =
            MaskedHash64(kmer.value, k) < MaskedHash64(rc, k) ? kmer.value : rc;
        EXPECT_EQ(kmer.HashCanonicalValue(), expected);
        EXPECT_EQ(kmer.HashCanonical().value, expected);
        EXPECT_EQ(kmer.Canonical().value, std::min(kmer.value, rc));
        EXPECT_EQ(kmer.CanonicalValue(), std::min(kmer.value, rc));
    }
}

TEST(Kmer, PushAndBaseAccess)
{
    Kmer kmer{0, 0, 4};
    for (const char base : std::string{"GATC"}) kmer.PushBack(base);
    EXPECT_EQ(kmer.ToString(), "GATC");
    // G is code 2 and C is code 1; their complements are 1 and 2.
    EXPECT_EQ(kmer.FirstBase(), 2);
    EXPECT_EQ(kmer.LastBase(), 1);
    EXPECT_EQ(kmer.FirstBaseComplement(), 1);
    EXPECT_EQ(kmer.LastBaseComplement(), 2);
    // An int is a code, so 3 appends T and drops G.
    kmer.PushBack(3);  // a code
    EXPECT_EQ(kmer.ToString(), "ATCT");
    // A char goes through the table, so 'g' prepends G and drops the trailing T.
    kmer.PushFront('g');
    EXPECT_EQ(kmer.ToString(), "GATC");
    // 7 & 3 is 3, which is T.
    kmer.PushFront(uint8_t{7});  // only the low two bits count
    EXPECT_EQ(kmer.ToString(), "TGAT");

    // At k = 32 all 64 bits are kept.
    Kmer wide{0, 0, 32};
    for (int i = 0; i < 32; ++i) wide.PushBack('T');
    EXPECT_EQ(wide.value, ~uint64_t{0});
    wide.PushBack('A');
    // Pushing A (code 0) shifts in two zero bits at the bottom.
    EXPECT_EQ(wide.value, ~uint64_t{0} << 2);
}

TEST(Kmer, PackedRoundTripAndOrder)
{
    const Kmer kmer{0x123456789ABCDEFULL, 1, 31};
    const Kmer copy{kmer.Packed()};
    EXPECT_EQ(copy.value, kmer.value);
    EXPECT_EQ(copy.strand, 1);
    EXPECT_EQ(copy.size, 31);
    // The low 64 bits hold only the strand at bit 56 and the size at bit 48.
    EXPECT_EQ(static_cast<uint64_t>(kmer.Packed()), uint64_t{1} << 56 | uint64_t{31} << 48);
    EXPECT_LT(Kmer(1, 1, 5).Packed(), Kmer(2, 0, 3).Packed());
    // With equal values the strand decides, even against a larger size.
    EXPECT_LT(Kmer(1, 0, 9).Packed(), Kmer(1, 1, 3).Packed());
}

TEST(Kmer, ComparisonsByMaskedHashAndEquality)
{
    const Kmer a{0, 0, 1};  // masked hash 3
    const Kmer t{3, 0, 1};  // masked hash 0
    EXPECT_TRUE(t < a);
    EXPECT_TRUE(a > t);
    EXPECT_TRUE(t <= a);
    EXPECT_TRUE(a >= t);
    EXPECT_TRUE(a <= a);
    EXPECT_TRUE(a >= a);
    EXPECT_FALSE(a < a);

    EXPECT_EQ(Kmer(5, 0, 3), Kmer(5, 0, 7));  // size takes no part
    EXPECT_NE(Kmer(5, 0, 3), Kmer(5, 1, 3));
    EXPECT_NE(Kmer(5, 0, 3), Kmer(6, 0, 3));
}

TEST(Kmer, DinucleotideRepeatLength)
{
    // Groups are read from the last base. "GTGTAC" gives AC, GT, GT, a run of 2. In "TACAC" the
    // top group holds T with zeros above it, which differs from AC, so the run is 2. k of 2 or 3
    // always gives 1.
    const std::pair<std::string, int> cases[] = {
        {"ACACAC", 3}, {"ACAC", 2}, {"ACGTACGT", 0}, {"AAAA", 2},   {"AC", 1},
        {"A", 0},      {"ACG", 1},  {"TACAC", 2},    {"GTGTAC", 2},
    };
    for (const auto& [bases, expected] : cases) {
        EXPECT_EQ(FromText(bases).DinucleotideRepeatLength(), expected) << bases;
    }
}

TEST(Kmer, KmersToSequence)
{
    EXPECT_EQ(KmersToSequence({}), "");
    EXPECT_EQ(KmersToSequence({FromText("ACG"), FromText("CGT")}), "ACGT");
    Kmer flipped = FromText("CGT");
    // CGT reversed and complemented is ACG; since its strand differs from the first k-mer's,
    // KmersToSequence flips it back and appends T.
    flipped.ReverseComplement();  // ACG on strand 1
    EXPECT_EQ(flipped.ToString(), "ACG");
    EXPECT_EQ(KmersToSequence({FromText("ACG"), flipped}), "ACGT");
}

}  // namespace
}  // namespace Tessel
}  // namespace Nuvora
