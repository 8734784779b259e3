/*
 * Tests KmerParser against hand-written cases and a naive window scan. It checks that every byte
 * that is not a base restarts the window, that the appending form keeps earlier k-mers, and where
 * gap indices fall. It also covers the thrown errors and homopolymer compression.
 */
#include "tessel/KmerParser.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

namespace Nuvora {
namespace Tessel {
namespace {

// Turns parsed k-mers into their letters for comparison, and also checks that each one came out on
// strand 0.
std::vector<std::string> Texts(const std::vector<Kmer>& kmers)
{
    std::vector<std::string> texts;
    for (const Kmer& kmer : kmers) {
        EXPECT_EQ(kmer.strand, 0);
        texts.push_back(kmer.ToString());
    }
    return texts;
}

using Strings = std::vector<std::string>;

TEST(KmerParser, WindowsRestartAtEveryByteThatIsNoBase)
{
    struct Case {
        int k;
        std::string sequence;
        Strings expected;
    };
    // In the fifth case, U, '-', \xC3 and \x80 each reset the window, so at k = 2 only CA, GG and
    // TA complete. Bytes 0 to 3 read as the codes of ACGT, and a lowercase n is not a base.
    const Case cases[] = {
        {3, "ACGTN", {"ACG", "CGT"}},
        {2, "ACNGT", {"AC", "GT"}},
        {3, "acgt", {"ACG", "CGT"}},
        {3, std::string{"\x00\x01\x02\x03", 4}, {"ACG", "CGT"}},
        {2, "AUCA-GG\xC3T\x80TA", {"CA", "GG", "TA"}},
        {3, "ACG", {"ACG"}},
        {3, "ACNGTNAC", {}},
        {1, "GnA", {"G", "A"}},
    };
    for (const Case& c : cases) {
        const KmerParser parser(c.k);
        EXPECT_EQ(Texts(parser.Parse(c.sequence)), c.expected) << c.sequence;
    }
}

TEST(KmerParser, MatchesANaiveWindowScan)
{
    std::mt19937 random{5};
    const std::string alphabet = "ACGTacgtN";
    for (int k = 1; k <= 32; k += 3) {
        std::string sequence(300, 'A');
        // For k above 20 the modulus 8 leaves N out of the alphabet, so that windows that long can
        // still complete.
        for (char& base : sequence) base = alphabet[random() % (k > 20 ? 8 : 9)];
        Strings expected;
        // The expected result keeps every k-wide window without an N, uppercased, in the order of
        // its last byte.
        for (size_t end = k; end <= sequence.size(); ++end) {
            std::string window = sequence.substr(end - k, k);
            if (window.find('N') != std::string::npos) continue;
            for (char& base : window) base = std::toupper(base);
            expected.push_back(window);
        }
        const std::vector<Kmer> kmers = KmerParser(k).Parse(sequence);
        EXPECT_EQ(Texts(kmers), expected) << "k=" << k;
        for (const Kmer& kmer : kmers) EXPECT_EQ(kmer.size, k);
    }
}

TEST(KmerParser, FullWidthKmers)
{
    // At k = 32 the mask covers all 64 bits, and T is code 3, so both windows have every bit set.
    const std::string sequence(33, 'T');
    const std::vector<Kmer> kmers = KmerParser(32).Parse(sequence);
    ASSERT_EQ(kmers.size(), 2u);
    EXPECT_EQ(kmers[0].value, ~uint64_t{0});
    EXPECT_EQ(kmers[1].value, ~uint64_t{0});
}

TEST(KmerParser, AppendingFormKeepsTheCallersKmers)
{
    const KmerParser parser(3);
    std::vector<Kmer> kmers = parser.Parse("ACGT");
    // "NNNN" is long enough not to throw but yields no k-mer, so it appends nothing.
    parser.Parse("NNNN", kmers);
    parser.Parse("TTAC", kmers);
    EXPECT_EQ(Texts(kmers), (Strings{"ACG", "CGT", "TTA", "TAC"}));

    // "AC" is shorter than k = 3, so the call throws and the size stays 4.
    EXPECT_THROW(parser.Parse("AC", kmers), std::runtime_error);
    EXPECT_EQ(kmers.size(), 4u);
}

TEST(KmerParser, ReportsWhereTheChainOfKmersBreaks)
{
    struct Case {
        int k;
        std::string sequence;
        Strings expected;
        std::vector<uint64_t> gaps;
    };
    // In "ACGTNACGT" the k-mers are indexed 0 to 3 and the chain breaks before index 2. A break
    // before the first k-mer, as in "NNACGT", gives no gap, and so does a run too short to
    // complete, as with TT.
    const Case cases[] = {
        {3, "ACGTNACGT", {"ACG", "CGT", "ACG", "CGT"}, {2}},
        {3, "NNACGT", {"ACG", "CGT"}, {}},
        {3, "ACGNNTT", {"ACG"}, {}},
        {2, "ACNGTNNCA", {"AC", "GT", "CA"}, {1, 2}},
        {3, "ACNGTNAC", {}, {}},
        {3, "acgRacg", {"ACG", "ACG"}, {1}},
    };
    for (const Case& c : cases) {
        // The 99 is there to show that the gaps vector is replaced, not appended to.
        std::vector<uint64_t> gaps{99};
        EXPECT_EQ(Texts(KmerParser(c.k).Parse(c.sequence, gaps)), c.expected) << c.sequence;
        EXPECT_EQ(gaps, c.gaps) << c.sequence;
    }
}

TEST(KmerParser, Errors)
{
    // All three sizes fall outside [1, 32]; 255 still fits in the uint8_t parameter.
    for (const int size : {0, 33, 255}) {
        try {
            KmerParser parser(size);
            FAIL() << size;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(),
                         "[tessel] parsing ERROR: kmerSize must be in the range [1, 32].");
        }
    }
    EXPECT_NO_THROW(KmerParser(1));
    EXPECT_NO_THROW(KmerParser(32));

    for (const std::string sequence : {"", "ACGT"}) {
        try {
            KmerParser(5).Parse(sequence);
            FAIL() << sequence;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "[tessel] parsing ERROR: DNA sequence shorter than kmer size.");
        }
    }
}

TEST(KmerParser, CompressHomopolymers)
{
    // The comparison is exact, so "AaA" is unchanged, while N runs are cut like any other run.
    const std::pair<std::string, std::string> cases[] = {
        {"AAACCGTTT", "ACGT"}, {"AaA", "AaA"}, {"NNAA", "NA"}, {"", ""}, {"GGGG", "G"},
    };
    for (const auto& [input, expected] : cases) {
        // The cast selects the overload that returns a compressed copy.
        EXPECT_EQ(KmerParser::CompressHomopolymers(static_cast<const std::string&>(input)),
                  expected);
        std::string inPlace = input;
        KmerParser::CompressHomopolymers(inPlace);
        EXPECT_EQ(inPlace, expected);
    }
}

}  // namespace
}  // namespace Tessel
}  // namespace Nuvora
