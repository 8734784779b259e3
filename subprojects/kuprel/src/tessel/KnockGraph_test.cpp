/*
 * Unit tests for the knock graph. Each test builds small graphs from parsed sequences or hand-made
 * k-mers and checks node counts, links, knocking, the coverage filter, walks, bubbles, and the
 * DOT, GFA and file output. FromText and FromTexts let a test choose exactly which k-mers a read
 * has, so links and repeats can be set up without a parser. The error tests use Hash64 and
 * InverseHash64 to build k-mers whose values steer knocking onto a chosen id. Node lookups go by
 * id, so most expectations first compute an id from a k-mer's hash.
 */
#include "tessel/KnockGraph.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "tessel/KmerParser.h"

namespace Nuvora {
namespace Tessel {
namespace {

std::vector<Kmer> Kmers(const std::string& sequence, uint8_t k)
{
    return KmerParser(k).Parse(sequence);
}

Kmer FromText(const std::string& bases)
{
    // The k-mer's size is the text's length; PushBack then adds the bases in turn.
    Kmer kmer{0, 0, static_cast<uint8_t>(bases.size())};
    for (const char base : bases) kmer.PushBack(base);
    return kmer;
}

std::vector<Kmer> FromTexts(const std::vector<std::string>& texts)
{
    std::vector<Kmer> kmers;
    for (const std::string& text : texts) kmers.push_back(FromText(text));
    return kmers;
}

/// Undoes Hash64 step by step (every step is invertible modulo 2^64).
uint64_t InverseHash64(uint64_t a)
{
    const auto inverse = [](uint64_t odd) {
        uint64_t x = odd;  // Newton's iteration doubles the correct bits
        // x = odd is already right to 3 low bits, since odd times odd is 1 mod 8, so six steps
        // give 3, 6, 12, 24, 48, then 96 bits, more than 64.
        for (int i = 0; i < 6; ++i) x *= 2 - odd * x;
        return x;
    };
    const auto unshift = [](uint64_t x, int shift) {
        uint64_t y = x;
        // Undoes x ^ (x >> shift): each pass fixes shift more high bits, so 64 / shift + 1 passes
        // cover all 64, e.g. 5 passes for shift 14.
        for (int i = 0; i < 64 / shift + 1; ++i) y = x ^ (y >> shift);
        return y;
    };
    // The hash's steps are undone last first.
    a *= inverse(0x80000001ULL);
    a = unshift(a, 28);
    a *= inverse(21);
    a = unshift(a, 14);
    a *= inverse(265);
    a = unshift(a, 24);
    return (a + 1) * inverse(0x1FFFFF);
}

std::string ErrorOf(const std::function<void()>& action)
{
    // Returns the message of whatever the action throws, so tests can check the exact text.
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// A 40-base sequence whose 5-mers are all distinct, with a SNP at base 20
// whose 5-mers occur nowhere else either.
const std::string kReference = "CAGATTTTCATATTATGCAGAAAATCTACTTCGCCTGATA";
// Differs from the reference only at base 20, A to C, so the five 5-mers covering it, starting at
// bases 16 to 20, are new.
const std::string kVariant = "CAGATTTTCATATTATGCAGCAAATCTACTTCGCCTGATA";

KnockGraph SnpGraph()
{
    // Each 40-base read gives 36 5-mers; reads 1 to 3 carry the reference, reads 4 and 5 the
    // variant.
    KnockGraph graph(5, 5);
    for (uint32_t r = 1; r <= 5; ++r) {
        graph.AddRead(Kmers(r <= 3 ? kReference : kVariant, 5), r, "read" + std::to_string(r));
    }
    return graph;
}

TEST(KnockGraph, SnpGivesOneBubble)
{
    KnockGraph graph = SnpGraph();
    // 36 reference k-mers plus the five variant ones.
    EXPECT_EQ(graph.NumNodes(), 36u + 5u);
    // Every node has at least two reads (reference nodes 3 or 5, variant nodes 2), so threshold 2
    // removes nothing.
    graph.RemoveNodesByReadCount(2, false);
    EXPECT_EQ(graph.NumNodes(), 41u);

    const std::vector<Bubble> bubbles = graph.FindBubbles();
    ASSERT_EQ(bubbles.size(), 1u);
    const Bubble& bubble = bubbles[0];
    // Each branch is the five k-mers covering the SNP; both walks stop before the k-mer where the
    // branches rejoin, which has two predecessors.
    EXPECT_EQ(bubble.leftNodeCount, 5);
    EXPECT_EQ(bubble.rightNodeCount, 5);
    // Five k-mers spell 5 + 4 = 9 letters, from base 16 to base 24.
    EXPECT_EQ(bubble.leftSequence, "GCAGAAAAT");
    EXPECT_EQ(bubble.rightSequence, "GCAGCAAAT");

    Bubble::ReadCounts left = bubble.leftReads;
    Bubble::ReadCounts right = bubble.rightReads;
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    // Each reference read passes all five left nodes.
    EXPECT_EQ(left, (Bubble::ReadCounts{{1, 5}, {2, 5}, {3, 5}}));
    EXPECT_EQ(right, (Bubble::ReadCounts{{4, 5}, {5, 5}}));

    // Dropping the variant's support leaves a plain chain.
    graph.RemoveNodesByReadCount(3, false);
    // Threshold 3 drops the five two-read variant nodes, leaving a 36-node chain with 35 links.
    EXPECT_EQ(graph.NumNodes(), 36u);
    EXPECT_TRUE(graph.FindBubbles().empty());
    EXPECT_EQ(graph.SumInDegrees(), 35u);
    EXPECT_EQ(graph.SumOutDegrees(), 35u);
}

TEST(KnockGraph, BasesThatAreNoBasesBreakOnlyTheirOwnKmers)
{
    // Every read carries one N at its own place outside the SNP: its k-mers
    // on both sides still count, and no read links across its N, so the
    // bubble stays the only one.
    KnockGraph graph(5, 5);
    const KmerParser parser(5);
    std::vector<uint64_t> gaps;
    for (uint32_t r = 1; r <= 5; ++r) {
        std::string read = r <= 3 ? kReference : kVariant;
        // The N positions 5, 8, 30, 33 and 11 all lie outside bases 16 to 24, which the SNP's
        // k-mers cover.
        read[std::array<size_t, 5>{5, 8, 30, 33, 11}[r - 1]] = 'N';
        const auto kmers = parser.Parse(read, gaps);
        // One N gives one break for AddRead.
        ASSERT_EQ(gaps.size(), 1u);
        graph.AddRead(kmers, r, "read" + std::to_string(r), gaps);
    }
    // 35 reference links plus 6 into, along and out of the variant branch: each link a read skips
    // at its N is still made by the reads without an N there, and a repeated link is stored once.
    EXPECT_EQ(graph.SumOutDegrees(), 41u);  // as without the Ns; 46 with a link across each
    graph.RemoveNodesByReadCount(2, false);
    const std::vector<Bubble> bubbles = graph.FindBubbles();
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0].leftSequence, "GCAGAAAAT");
    EXPECT_EQ(bubbles[0].rightSequence, "GCAGCAAAT");
}

TEST(KnockGraph, ChainAndSharedNodes)
{
    KnockGraph graph(3, 2);
    // ACG, CGT, GTT, TTG: four nodes and three links.
    graph.AddRead(Kmers("ACGTTG", 3), 1, "a");
    EXPECT_EQ(graph.NumNodes(), 4u);
    EXPECT_EQ(graph.SumOutDegrees(), 3u);
    // CGTTGA shares CGT, GTT and TTG, and adds only TGA.
    graph.AddRead(Kmers("CGTTGA", 3), 2, "b");
    EXPECT_EQ(graph.NumNodes(), 5u);
    EXPECT_TRUE(graph.AllNodesHaveReads());
    const KnockGraphNode& shared = graph.Node(FromText("GTT").Hash());
    EXPECT_EQ(shared.ReadCount(), 2u);
    EXPECT_EQ(shared.FirstReadId(), 1u);
    EXPECT_EQ(shared.GetKmer().ToString(), "GTT");
    EXPECT_EQ(graph.Node(FromText("TGA").Hash()).FirstReadId(), 2u);

    // Every link is recorded on both ends.
    for (const KnockGraphNode& node : graph.Nodes()) {
        EXPECT_EQ(graph.Node(node.Id()).Id(), node.Id());
        for (const uint64_t next : node.Successors()) {
            EXPECT_TRUE(graph.Node(next).Predecessors().Contains(node.Id()));
        }
    }
    EXPECT_EQ(graph.ReadIds(), (KnockGraph::ReadIdMap{{"a", 1}, {"b", 2}}));

    // An empty read only records its name and id.
    graph.AddRead({}, 2, "c");
    // The name table is keyed by name, so b and c now both map to id 2.
    EXPECT_EQ(graph.NumNodes(), 5u);
    EXPECT_EQ(graph.ReadIds().at("c"), 2u);
}

TEST(KnockGraph, RepeatedKmerIsKnocked)
{
    // The third k-mer repeats the first, and its plain node already holds read 1, so it is knocked
    // once.
    const std::vector<Kmer> read = FromTexts({"AACGT", "CCGTA", "AACGT"});
    KnockGraph graph(5, 2);
    graph.AddRead(read, 1, "r1");
    ASSERT_EQ(graph.NumNodes(), 3u);
    // The id the third k-mer gets: the first k-mer's hash with the second k-mer's value mixed in.
    const uint64_t knocked = Hash64(read[0].value) ^ read[1].value;
    const KnockGraphNode& node = graph.Node(knocked);
    EXPECT_EQ(node.KmerValue(), read[0].value);
    EXPECT_EQ(std::vector<uint64_t>(node.Predecessors().begin(), node.Predecessors().end()),
              std::vector<uint64_t>{read[1].Hash()});
    // Once every earlier k-mer is mixed in, the id stands even though its
    // node holds the read already.
    EXPECT_EQ(graph.KnockedId(read, read[2].Hash(), 1, 2, 2), knocked ^ read[0].value);
    // Read 2 has not passed the plain node, so the plain id is returned at once.
    EXPECT_EQ(graph.KnockedId(read, read[2].Hash(), 2, 2, 2), read[2].Hash());
    // CountPresent checks plain hashes only, so AACGT counts twice.
    EXPECT_EQ(graph.CountPresent(read), 3u);

    // A second read with the same k-mers passes through the same nodes.
    graph.AddRead(read, 2, "r2");
    // Read 2 meets read 1's nodes in the same order of knocks and joins each one instead of making
    // new nodes.
    EXPECT_EQ(graph.NumNodes(), 3u);
    for (const KnockGraphNode& n : graph.Nodes()) EXPECT_EQ(n.ReadCount(), 2u);
}

TEST(KnockGraph, KnockedNodeIsNotFoundByContains)
{
    // Filtering out the plain node of AAC leaves only its knocked node.
    const std::vector<Kmer> read = FromTexts({"AAC", "GGG", "AAC"});
    KnockGraph graph(3, 2);
    graph.AddRead(read, 1, "r1");
    // Read 1 makes plain AAC, GGG and a knocked AAC; read 2 adds itself to plain AAC only, so that
    // node alone has two reads.
    graph.AddRead({read[0]}, 2, "r2");
    // TTT is absent and the knocked AAC is not searched, so the count is 2.
    EXPECT_EQ(graph.CountPresent(FromTexts({"AAC", "GGG", "TTT"})), 2u);
    // With removeAbove and threshold 1, only the two-read plain AAC goes.
    graph.RemoveNodesByReadCount(1, true);
    EXPECT_EQ(graph.NumNodes(), 2u);
    EXPECT_EQ(graph.Node(read[0].Hash() ^ read[1].value).KmerValue(), read[0].value);
    EXPECT_FALSE(graph.Contains(read[0]));
    EXPECT_TRUE(graph.Contains(read[1]));
}

TEST(KnockGraph, SameReadAgainIsKnockedAsFarAsItsHistoryAllows)
{
    const std::vector<Kmer> read = Kmers("ACGTTG", 3);  // ACG CGT GTT TTG
    KnockGraph graph(3, 1);
    graph.AddRead(read, 1, "r");
    // On the second pass the first k-mer goes straight to its plain node; each later k-mer finds
    // its plain node holding read 1, takes its predecessor's value and finds no node under the new
    // id.
    graph.AddRead(read, 1, "r");
    // ACG joins its node; CGT, GTT and TTG each get one knocked node.
    EXPECT_EQ(graph.NumNodes(), 7u);
    EXPECT_TRUE(graph.Node(Hash64(read[1].value) ^ read[0].value).HasRead(1));
}

TEST(KnockGraph, HomopolymerRunLoopsOnOneNode)
{
    KnockGraph graph(3, 1);
    // Six AAA k-mers: each one after the first is knocked back onto the same id, so the run
    // collapses to one node linked to itself.
    graph.AddRead(Kmers("AAAAAAAA", 3), 1, "r");
    ASSERT_EQ(graph.NumNodes(), 1u);
    const KnockGraphNode& node = graph.Nodes().front();
    EXPECT_EQ(node.Id(), Hash64(0));
    EXPECT_TRUE(node.Successors().Contains(node.Id()));
    EXPECT_TRUE(node.Predecessors().Contains(node.Id()));
    // The walk stops at the self link, leaving one node.
    EXPECT_EQ(graph.WalkUnbranched(node.Id()).size(), 1u);
}

TEST(KnockGraph, Errors)
{
    const Kmer k0{0x1234, 0, 32};
    const Kmer k2{0x9876, 0, 32};

    // A knocked id that names a node of another k-mer.
    KnockGraph collision(32, 2);
    collision.AddRead({k2}, 1, "first");
    // Its value is chosen so that mixing it into k0's id at the third k-mer gives k2's id, which
    // names read 1's node of another k-mer.
    const Kmer bridge{Hash64(k0.value) ^ Hash64(k2.value), 0, 32};
    EXPECT_EQ(ErrorOf([&] {
                  collision.AddRead({k0, bridge, k0}, 2, "second");
              }),
              "[tessel] knock graph ERROR: kmer.a != kmer.b, but same hash.");
    // What came before the failing k-mer stays.
    EXPECT_EQ(collision.NumNodes(), 3u);
    EXPECT_EQ(collision.ReadIds().at("second"), 2u);
    EXPECT_EQ(ErrorOf([&] { collision.CheckedId(k0, k2.Hash()); }),
              "[tessel] knock graph ERROR: kmer.a != kmer.b, but same hash.");
    EXPECT_EQ(collision.CheckedId(k2, k2.Hash()), k2.Hash());
    // No node has id 12345, so the result is 0 for absent.
    EXPECT_EQ(collision.CheckedId(k2, 12345), 0u);

    // Knocking that would reach id 0.
    KnockGraph zeroKnock(32, 1);
    // Its value equals k0's id, so mixing it into k0's repeated id would give 0; Knock throws
    // before the XOR.
    const Kmer cancel{Hash64(k0.value), 0, 32};
    EXPECT_EQ(ErrorOf([&] {
                  zeroKnock.AddRead({k0, cancel, k0}, 1, "r");
              }),
              "[tessel] knock graph ERROR: zero hash value");

    // A k-mer whose own hash is 0.
    const Kmer zero{InverseHash64(0), 0, 32};
    // Guards the inversion: the value's hash really is 0.
    ASSERT_EQ(zero.Hash(), 0u);
    KnockGraph zeroHash(32, 1);
    // The second k-mer's plain id is 0 and names no node, so Knock returns it unchanged and
    // AddRead throws, keeping only k0's node.
    EXPECT_EQ(ErrorOf([&] {
                  zeroHash.AddRead({k0, zero}, 1, "r");
              }),
              "[kuprel] knock graph ERROR: zero hash value");
    EXPECT_EQ(zeroHash.NumNodes(), 1u);
}

TEST(KnockGraph, ReadIdsOutsideTheReadSetAreRefused)
{
    KnockGraph graph(3, 2);
    // 0, one above numReads, and a value far above both are each refused before any name or node
    // is recorded.
    for (const uint32_t id : {0u, 3u, 4000000000u}) {
        EXPECT_THROW(graph.AddRead(Kmers("ACGT", 3), id, "bad"), std::out_of_range) << id;
    }
    EXPECT_TRUE(graph.ReadIds().empty());
    EXPECT_EQ(graph.NumNodes(), 0u);
    EXPECT_EQ(ErrorOf([&] { graph.AddRead({}, 3, "bad"); }),
              "[tessel] knock graph ERROR: read id 3 outside 1..2");

    // A node two reads wide, built on its own outside any graph.
    KnockGraphNode node(FromText("ACG"), 2, 7);
    EXPECT_THROW(node.SetRead(0), std::out_of_range);
    EXPECT_THROW(node.HasRead(3), std::out_of_range);
    node.SetRead(2);
    EXPECT_TRUE(node.HasRead(2));
    EXPECT_FALSE(node.HasRead(1));

    EXPECT_THROW(graph.Node(42), std::out_of_range);
    EXPECT_THROW(graph.WalkUnbranched(42), std::out_of_range);
    // Index 2 is past the two k-mers that ACGT gives at k 3.
    EXPECT_THROW(graph.KnockedId(Kmers("ACGT", 3), 1, 1, 2, 0), std::out_of_range);
}

TEST(KnockGraph, CoverageFilterDropsNodesAndTheirLinks)
{
    KnockGraph graph(3, 3);
    // Reads a and c share every k-mer; b parts after CGT into GTA, TAG, AGC and rejoins the others
    // at GCA.
    graph.AddRead(Kmers("ACGTTGCA", 3), 1, "a");
    graph.AddRead(Kmers("ACGTAGCA", 3), 2, "b");
    graph.AddRead(Kmers("ACGTTGCA", 3), 3, "c");
    const uint64_t before = graph.NumNodes();

    KnockGraph unchanged = graph;
    // Threshold 0 drops nothing, since no node has fewer than 0 reads.
    unchanged.RemoveNodesByReadCount(0, false);
    EXPECT_EQ(unchanged.NumNodes(), before);

    // Drops b's three one-read nodes, along with the links to them from CGT and into GCA.
    graph.RemoveNodesByReadCount(2, false);
    for (const KnockGraphNode& node : graph.Nodes()) {
        EXPECT_GE(node.ReadCount(), 2u);
        for (const uint64_t id : node.Successors()) EXPECT_NO_THROW(graph.Node(id));
        for (const uint64_t id : node.Predecessors()) EXPECT_NO_THROW(graph.Node(id));
    }
    EXPECT_EQ(graph.SumInDegrees(), graph.SumOutDegrees());
    EXPECT_FALSE(graph.Contains(FromText("GTA")));
    EXPECT_EQ(graph.Node(FromText("CGT").Hash()).NumSuccessors(), 1u);

    KnockGraph above = unchanged;
    above.RemoveNodesByReadCount(2, true);  // keeps nodes of at most two reads
    for (const KnockGraphNode& node : above.Nodes()) EXPECT_LE(node.ReadCount(), 2u);
    // ACG, CGT and GCA hold all three reads, so they go.
    EXPECT_FALSE(above.Contains(FromText("ACG")));
}

TEST(KnockGraph, PreferredStrand)
{
    KnockGraph graph(4, 1);
    const std::vector<Kmer> forward = Kmers("AAAACCCAGT", 4);
    graph.AddRead(forward, 1, "r");
    // The reverse list is the read's reverse complement as k-mers: reversed order, each k-mer
    // complemented; PrefersReverseStrand complements them back and finds all seven.
    std::vector<Kmer> reverse = forward;
    std::reverse(reverse.begin(), reverse.end());
    for (Kmer& kmer : reverse) kmer.ReverseComplement();
    EXPECT_FALSE(graph.PrefersReverseStrand(forward));
    EXPECT_TRUE(graph.PrefersReverseStrand(reverse));
    // An empty list counts 0 against 0, so the reverse strand is not preferred.
    EXPECT_FALSE(graph.PrefersReverseStrand({}));
}

TEST(KnockGraph, Walks)
{
    // A cycle of single links: ACG CGA GAC back to ACG.
    KnockGraph ring(3, 3);
    // Each read makes one link, so every node of the ring has one predecessor and one successor.
    ring.AddRead(FromTexts({"ACG", "CGA"}), 1, "r1");
    ring.AddRead(FromTexts({"CGA", "GAC"}), 2, "r2");
    ring.AddRead(FromTexts({"GAC", "ACG"}), 3, "r3");
    const uint64_t start = FromText("CGA").Hash();
    const KnockGraph::Walk walk = ring.WalkUnbranched(ring.Node(start));
    ASSERT_EQ(walk.size(), 3u);
    EXPECT_EQ(walk[0].Id(), start);
    // Three k-mers spell 3 + 2 letters.
    EXPECT_EQ(KnockGraph::PathSequence(walk), "CGACG");

    // The walk stops before a merge; a merge node itself walks nowhere.
    KnockGraph merge(3, 2);
    merge.AddRead(FromTexts({"ACG", "CGT", "GTT"}), 1, "r1");
    merge.AddRead(FromTexts({"TCG", "CGT"}), 2, "r2");
    EXPECT_EQ(KnockGraph::PathSequence(merge.WalkUnbranched(FromText("ACG").Hash())), "ACG");
    // CGT has two predecessors, ACG and TCG.
    EXPECT_TRUE(merge.WalkUnbranched(FromText("CGT").Hash()).empty());
    // GTT has no successor, so its walk is itself alone.
    EXPECT_EQ(merge.WalkUnbranched(FromText("GTT").Hash()).size(), 1u);

    KnockGraph chain(3, 1);
    chain.AddRead(FromTexts({"ACG", "CGT", "GTT"}), 1, "r");
    EXPECT_EQ(KnockGraph::PathSequence(chain.WalkUnbranched(FromText("ACG").Hash())), "ACGTT");
    EXPECT_EQ(KnockGraph::PathSequence({}), "");
}

TEST(KnockGraph, BubbleShapesThatAreNoBubbles)
{
    // A branch that ends in a tip.
    KnockGraph tip(3, 2);
    // The ACT branch has no successor, so its end's empty link set rules the bubble out.
    tip.AddRead(FromTexts({"AAC", "ACG", "CGT", "GTA"}), 1, "r1");
    tip.AddRead(FromTexts({"AAC", "ACT"}), 2, "r2");
    EXPECT_TRUE(tip.FindBubbles().empty());

    // A branch whose first node is joined by another path.
    KnockGraph joined(3, 3);
    joined.AddRead(FromTexts({"AAC", "ACG", "CGT"}), 1, "r1");
    joined.AddRead(FromTexts({"AAC", "ACT", "CGT"}), 2, "r2");
    // GAC also links into ACT, giving ACT two predecessors, so its walk is empty.
    joined.AddRead(FromTexts({"GAC", "ACT"}), 3, "r3");
    EXPECT_TRUE(joined.FindBubbles().empty());

    // Three successors make no source.
    KnockGraph three(3, 3);
    for (uint32_t r = 1; r <= 3; ++r) {
        // AAC gets three successors, ACG, ACT and ACA, all of which lead to CGT.
        three.AddRead(FromTexts({"AAC", std::string("AC") + "GTA"[r - 1], "CGT"}), r, "r");
    }
    EXPECT_TRUE(three.FindBubbles().empty());

    // An empty graph has no source node.
    EXPECT_TRUE(KnockGraph(3, 1).FindBubbles().empty());
}

TEST(KnockGraph, ReadOnBothBranches)
{
    KnockGraph graph(3, 2);
    graph.AddRead(FromTexts({"AAC", "ACG", "CGT", "GTA"}), 1, "r1");
    graph.AddRead(FromTexts({"AAC", "ACT", "GTA"}), 2, "r2");
    // Read 1 again takes AAC, then ACT; ACT's node holds only read 2, so read 1 joins it instead
    // of being knocked.
    graph.AddRead(FromTexts({"AAC", "ACT"}), 1, "r1");
    const std::vector<Bubble> bubbles = graph.FindBubbles();
    ASSERT_EQ(bubbles.size(), 1u);
    // The left branch is ACG and CGT; only read 1 passes them, two nodes.
    EXPECT_EQ(bubbles[0].leftReads, (Bubble::ReadCounts{{1, 2}}));
    Bubble::ReadCounts right = bubbles[0].rightReads;
    std::sort(right.begin(), right.end());
    EXPECT_EQ(right, (Bubble::ReadCounts{{1, 1}, {2, 1}}));
    // The left branch spells ACGT; the right branch is ACT alone, since GTA has two predecessors.
    EXPECT_EQ(bubbles[0].leftSequence, "ACGT");
    EXPECT_EQ(bubbles[0].rightSequence, "ACT");
}

TEST(KnockGraph, Dot)
{
    EXPECT_EQ(KnockGraph(3, 1).ToDot(), "digraph DBGraph {\n}");

    const std::vector<Kmer> read = FromTexts({"ACG", "CGT"});
    KnockGraph graph(3, 1);
    graph.AddRead(read, 1, "r");
    const std::string a = std::to_string(read[0].Hash());
    const std::string b = std::to_string(read[1].Hash());
    // At least one id has its top bit set, so the expected text checks that ids print as unsigned.
    ASSERT_TRUE(read[0].Hash() > (uint64_t{1} << 63) || read[1].Hash() > (uint64_t{1} << 63));
    const std::string attributes =
        " [fillcolor=grey, style=\"rounded,filled\", shape=ellipse, label=\"";
    EXPECT_EQ(graph.ToDot(),
              "digraph DBGraph {\n"
              "    " +
                  a + attributes +
                  "ACG\"]\n"
                  "    " +
                  b + attributes +
                  "CGT\"]\n"
                  "    " +
                  a + " -> " + b +
                  ";\n"
                  "}");
}

TEST(KnockGraph, GfaOfAChain)
{
    // An empty graph gives the header alone.
    EXPECT_EQ(KnockGraph(3, 1).ToGfa(), "H\tVN:Z:1.0\n");

    KnockGraph graph(3, 2);
    const std::vector<Kmer> read = FromTexts({"ACG", "CGT", "GTT"});
    graph.AddRead(read, 1, "r1");
    graph.AddRead(read, 2, "r2");
    // One segment from ACG, the only node without predecessors: three nodes and five letters, with
    // 2 reads per node summing to 6, and no links.
    EXPECT_EQ(graph.ToGfa(), "H\tVN:Z:1.0\nS\t" + std::to_string(read[0].Hash()) +
                                 "\tACGTT\tKC:i:3\tLN:i:5\tRC:i:6\n");
}

TEST(KnockGraph, GfaOfABubble)
{
    const std::vector<Kmer> left = FromTexts({"AAC", "ACG", "CGT", "GTA"});
    const std::vector<Kmer> right = FromTexts({"AAC", "ACT", "CGT", "GTA"});
    KnockGraph graph(3, 2);
    graph.AddRead(left, 1, "r1");
    graph.AddRead(right, 2, "r2");
    const auto id = [](const Kmer& kmer) { return std::to_string(kmer.Hash()); };
    // AAC branches, so it is a segment alone; each branch segment runs from its first node through
    // the merge node CGT, dropping the two letters that overlap AAC; GTA keeps only its last
    // letter.
    std::vector<std::string> segments = {
        "S\t" + id(left[0]) + "\tAAC\tKC:i:1\tLN:i:3\tRC:i:2\n",
        "S\t" + id(left[1]) + "\tGT\tKC:i:2\tLN:i:2\tRC:i:3\n",
        "S\t" + id(right[1]) + "\tTT\tKC:i:2\tLN:i:2\tRC:i:3\n",
        "S\t" + id(left[3]) + "\tA\tKC:i:1\tLN:i:1\tRC:i:2\n",
    };
    // Link lines name segments by their start ids; both branch segments link to GTA's segment.
    std::vector<std::string> links = {
        "L\t" + id(left[0]) + "\t+\t" + id(left[1]) + "\t+\t*\n",
        "L\t" + id(left[0]) + "\t+\t" + id(right[1]) + "\t+\t*\n",
        "L\t" + id(left[1]) + "\t+\t" + id(left[3]) + "\t+\t*\n",
        "L\t" + id(right[1]) + "\t+\t" + id(left[3]) + "\t+\t*\n",
    };
    // ToGfa sorts segment and link lines as text, so the expectation is sorted the same way.
    std::sort(segments.begin(), segments.end());
    std::sort(links.begin(), links.end());
    std::string expected = "H\tVN:Z:1.0\n";
    for (const std::string& line : segments) expected += line;
    for (const std::string& line : links) expected += line;
    EXPECT_EQ(graph.ToGfa(), expected);
}

/// Runs the action on a thread with a small stack.
void OnSmallStack(const std::function<void()>& action)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The new thread gets a 256 KiB stack.
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes.
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(
        pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&action)), 0);
    // Joining before returning keeps action alive for the whole run on the other thread.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(KnockGraph, GfaFollowsLongPathsOfSegments)
{
    // A chain of 3000 bubbles is as many nested segments: one call frame per
    // segment would not fit in a small stack.
    const uint64_t bubbles = 3000;
    KnockGraph graph(32, 2);
    std::vector<Kmer> first;
    std::vector<Kmer> second;
    // 6001 k-mers: odd i give values both reads share and even i give one value per read, so each
    // even step is a two-branch bubble.
    for (uint64_t i = 1; i <= 2 * bubbles + 1; ++i) {
        first.emplace_back(i * 2, 0, 32);
        second.emplace_back(i % 2 ? i * 2 : i * 2 + 1, 0, 32);
    }
    graph.AddRead(first, 1, "r1");
    graph.AddRead(second, 2, "r2");
    std::string gfa;
    OnSmallStack([&] { gfa = graph.ToGfa(); });
    // Sequences hold only A, C, G and T, and the tags are KC, LN and RC, so each S starts a
    // segment line: the start node plus one segment per branch.
    EXPECT_EQ(std::count(gfa.begin(), gfa.end(), 'S'), static_cast<long>(2 * bubbles + 1));
    EXPECT_EQ(graph.FindBubbles().size(), bubbles);
}

TEST(KnockGraph, WritesFilesWholeOrNotAtAll)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("knock_graph_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    KnockGraph graph(3, 1);
    graph.AddRead(FromTexts({"ACG", "CGT"}), 1, "r");

    const std::string dot = (dir / "locus.dot").string();
    {
        std::ofstream old(dot);
        // Longer than the new text, so any leftover tail would show up unless the file is replaced
        // whole.
        old << "old contents that are longer than the graph text, much longer indeed";
    }
    EXPECT_TRUE(graph.WriteDot(dot));
    std::ifstream in(dot);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), graph.ToDot());
    const std::string gfa = (dir / "locus.gfa").string();
    EXPECT_TRUE(graph.WriteGfa(gfa));
    EXPECT_EQ(std::filesystem::file_size(gfa), graph.ToGfa().size());

    EXPECT_FALSE(graph.WriteDot((dir / "missing" / "locus.dot").string()));
    EXPECT_FALSE(graph.WriteGfa((dir / "missing" / "locus.gfa").string()));
    EXPECT_FALSE(graph.WriteDot(dir.string()));  // a directory is no file
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // Nothing but the two outputs is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
    std::filesystem::remove_all(dir);
}

TEST(KnockGraph, PrintReadIds)
{
    KnockGraph graph(3, 2);
    // An empty read only records its name; the name may hold slashes and is printed as given.
    graph.AddRead({}, 1, "m1/1/ccs");
    std::ostringstream out;
    graph.PrintReadIds(out);
    EXPECT_EQ(out.str(), "m1/1/ccs 1\n");
}

}  // namespace
}  // namespace Tessel
}  // namespace Nuvora
