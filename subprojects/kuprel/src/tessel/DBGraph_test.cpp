#include "tessel/DBGraph.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "tessel/KmerParser.h"
#include "tessel/Mers.h"

using namespace Nuvora::Tessel;

namespace {

Kmer K(const std::string& bases, uint8_t strand = 0)
{
    Kmer kmer{0, strand, static_cast<uint8_t>(bases.size())};
    for (const char base : bases) kmer.PushBack(base);
    return kmer;
}

std::string ReverseComplement(const std::string& seq)
{
    std::string rc(seq.rbegin(), seq.rend());
    for (char& base : rc) base = "TGCA"[std::string{"ACGT"}.find(base)];
    return rc;
}

/// Adds each sequence as the next read (ids from 1).
DBGraph GraphOf(int k, const std::vector<std::string>& reads)
{
    DBGraph graph{k, static_cast<int>(reads.size())};
    const KmerParser parser{static_cast<uint8_t>(k)};
    for (size_t i = 0; i < reads.size(); ++i) {
        std::vector<Kmer> kmers = parser.Parse(reads[i]);
        graph.AddRead(kmers, static_cast<int>(i + 1));
    }
    return graph;
}

/// Edge byte of each node, keyed by the k-mer text and strand.
std::map<std::string, std::pair<int, int>> EdgesByKmer(const DBGraph& graph)
{
    std::map<std::string, std::pair<int, int>> edges;
    for (const auto& [value, node] : graph.Nodes()) {
        edges[node.GetKmer().ToString()] = {node.Edges(), node.GetKmer().strand};
    }
    return edges;
}

std::multiset<std::string> Lines(const std::string& text)
{
    std::multiset<std::string> lines;
    std::istringstream in{text};
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

}  // namespace

TEST(DBGraphTest, EdgeBitsOfShortReads)
{
    using Edges = std::map<std::string, std::pair<int, int>>;  // k-mer -> (edge byte, strand)
    EXPECT_EQ(EdgesByKmer(GraphOf(3, {"AACG"})),
              (Edges{{"AAC", {1 << 6, 0}}, {"ACG", {1 << 0, 0}}}));
    EXPECT_EQ(EdgesByKmer(GraphOf(3, {"TTTG"})),
              (Edges{{"AAA", {1 << 1, 1}}, {"CAA", {1 << 4, 1}}}));
    EXPECT_EQ(EdgesByKmer(GraphOf(3, {"AAAAAA"})), (Edges{{"AAA", {0, 0}}}));

    DBGraph graph{3, 1};
    std::vector<Kmer> kmers = KmerParser{3}.Parse("ACGT");
    graph.AddRead(kmers, 1);
    EXPECT_EQ(EdgesByKmer(graph), (Edges{{"ACG", {0, 0}}}));
    // The caller's k-mers are left canonical: ACG, then CGT as ACG reversed.
    EXPECT_EQ(kmers, (std::vector<Kmer>{K("ACG", 0), K("ACG", 1)}));
    EXPECT_EQ(graph.Nodes().at(K("ACG").value).FirstReadId(), 1u);
    EXPECT_EQ(graph.NumEdges(), 0u);

    EXPECT_EQ(DBGraph::EdgeBits({}), std::vector<uint8_t>{});
    EXPECT_EQ(DBGraph::EdgeBits({K("ACG")}), std::vector<uint8_t>{0});
}

// Every edge a read makes must name, from each end, the other k-mer: the
// neighbour that the bit derives is the canonical k-mer next to it in the read.
TEST(DBGraphTest, EdgeBitsNameTheNeighboursInTheRead)
{
    const std::string read = "GATTACAGGCTTAACGTTCAGGATCCATGCA";
    for (const int k : {3, 4, 5, 7}) {
        DBGraph graph = GraphOf(k, {read, ReverseComplement(read)});
        std::vector<Kmer> kmers = KmerParser{static_cast<uint8_t>(k)}.Parse(read);
        for (Kmer& kmer : kmers) kmer.Canonicalize();
        for (size_t i = 0; i + 1 < kmers.size(); ++i) {
            if (kmers[i].value == kmers[i + 1].value) continue;
            for (const auto& [from, to] : {std::pair{i, i + 1}, std::pair{i + 1, i}}) {
                const DBGraphNode& node = graph.Nodes().at(kmers[from].value);
                bool found = false;
                for (const Kmer& neighbour : node.Neighbours()) {
                    found = found || neighbour.value == kmers[to].value;
                }
                EXPECT_TRUE(found)
                    << "k=" << k << " " << kmers[from].ToString() << " -> " << kmers[to].ToString();
            }
        }
        EXPECT_TRUE(graph.AllEdgesPresent());
        EXPECT_TRUE(graph.AllNodesHaveReads());
        // Both strands of one sequence make the same nodes, each held by both.
        for (const auto& [value, node] : graph.Nodes()) EXPECT_EQ(node.ReadCount(), 2u);
    }
}

TEST(DBGraphTest, NeighbourIteration)
{
    const DBGraphNode lone{K("ACG"), 0, 1};
    EXPECT_TRUE(lone.Neighbours().begin() == lone.Neighbours().end());

    // Bits 7 to 0: append T, append A, prepend G, prepend A.
    DBGraphNode node{K("ACG"), (1 << 7) | (1 << 4) | (1 << 2) | (1 << 0), 1};
    std::vector<Kmer> neighbours;
    for (auto it = node.Neighbours().begin(); it != node.Neighbours().end(); it++) {
        neighbours.push_back(*it);
    }
    // CGT is ACG reversed; CGA is TCG reversed.
    EXPECT_EQ(neighbours, (std::vector<Kmer>{K("ACG", 1), K("CGA"), K("GAC"), K("AAC")}));
    EXPECT_EQ(node.NumEdges(), 4);
    EXPECT_EQ(node.NumAppendEdges(), 2);
    EXPECT_EQ(node.NumPrependEdges(), 2);
}

TEST(DBGraphTest, ReadSets)
{
    DBGraphNode node{K("ACG"), 0, 130};
    EXPECT_EQ(node.FirstReadId(), 0u);
    node.SetRead(130);
    node.SetRead(70);
    EXPECT_EQ(node.FirstReadId(), 70u);
    EXPECT_EQ(node.ReadCount(), 2u);
    EXPECT_THROW(node.SetRead(0), std::out_of_range);
    EXPECT_THROW(node.SetRead(131), std::out_of_range);
}

TEST(DBGraphTest, OutOfRangeReadIdsAreRefusedWithoutChange)
{
    DBGraph graph{3, 2};
    std::vector<Kmer> kmers = KmerParser{3}.Parse("TTTG");
    const std::vector<Kmer> before = kmers;
    for (const int readId : {0, 3, -1}) {
        try {
            graph.AddRead(kmers, readId);
            FAIL() << "read id " << readId << " accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string{e.what()}.find("read id"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(kmers, before);
    EXPECT_EQ(graph.NumNodes(), 0u);

    Mers mers = KmerParser{3}.ParseMers("ACGTT");
    EXPECT_THROW(graph.AddMers(mers, 3), std::out_of_range);
    EXPECT_EQ(graph.NumNodes(), 0u);
    EXPECT_THROW((DBGraph{0, 1}), std::invalid_argument);
    EXPECT_THROW((DBGraph{33, 1}), std::invalid_argument);
    EXPECT_THROW((DBGraph{3, -1}), std::invalid_argument);
}

// Three guides sharing a 20-base stretch: after removing the k-mers held by
// more than one guide, each node's first read is the one guide holding it,
// and every k-mer unique to a guide is still there.
TEST(DBGraphTest, KeepsExactlyTheKmersUniqueToOneGuide)
{
    const std::string shared = "GATCCGTAGCTTAGGCATCA";
    const std::vector<std::string> guides{
        "TTGACCATGGAACTGCTAGC" + shared + "CCAGTTGACA",
        "ACGGTACCTTAGAAGTCCAT" + shared + "GGTCAGTACGTTAG",
        "CATTAGGCTGACGGTTCAAG" + shared + "TATCGGACTT" + ReverseComplement(shared.substr(0, 15)),
    };
    const int k = 11;

    // Brute force: per canonical k-mer text, the guides holding it.
    std::map<std::string, std::set<int>> holders;
    for (size_t g = 0; g < guides.size(); ++g) {
        for (size_t i = 0; i + k <= guides[g].size(); ++i) {
            const std::string kmer = guides[g].substr(i, k);
            holders[std::min(kmer, ReverseComplement(kmer))].insert(static_cast<int>(g + 1));
        }
    }
    std::map<std::string, int> unique;
    for (const auto& [kmer, ids] : holders) {
        if (ids.size() == 1) unique[kmer] = *ids.begin();
    }
    ASSERT_LT(unique.size(), holders.size());

    DBGraph graph = GraphOf(k, guides);
    EXPECT_EQ(graph.NumNodes(), holders.size());
    graph.RemoveNodesByReadCount(1, true);

    std::map<std::string, int> kept;
    for (const auto& [value, node] : graph.Nodes()) {
        kept[node.GetKmer().ToString()] = static_cast<int>(node.FirstReadId());
        EXPECT_EQ(node.KmerValue(), value);
    }
    EXPECT_EQ(kept, unique);
    EXPECT_TRUE(graph.AllEdgesPresent());
}

TEST(DBGraphTest, RemovalClearsEdgesToRemovedNodes)
{
    DBGraph graph = GraphOf(3, {"AACG", "ACG"});
    graph.RemoveNodesByReadCount(1, true);
    ASSERT_EQ(graph.NumNodes(), 1u);
    const DBGraphNode& aac = graph.Nodes().begin()->second;
    EXPECT_EQ(aac.GetKmer().ToString(), "AAC");
    EXPECT_EQ(aac.Edges(), 0);

    DBGraph empty{3, 1};
    empty.RemoveNodesByReadCount(1);
    EXPECT_EQ(empty.NumNodes(), 0u);

    // Consecutive k-mers that do not overlap still get edges, to k-mers that
    // are no nodes; threshold 0 removes nothing but clears those edges.
    DBGraph dangling{3, 1};
    std::vector<Kmer> kmers{K("AAC"), K("GGG")};
    dangling.AddRead(kmers, 1);
    EXPECT_FALSE(dangling.AllEdgesPresent());
    dangling.RemoveNodesByReadCount(0);
    EXPECT_EQ(dangling.NumNodes(), 2u);
    EXPECT_TRUE(dangling.AllEdgesPresent());
    EXPECT_EQ(dangling.NumEdges(), 0u);
}

TEST(DBGraphTest, PruneAndRebuildEdges)
{
    // Read 2 repeats only the middle of read 1.
    DBGraph graph = GraphOf(4, {"GATTACAGG", "ATTACAG"});
    const size_t edges = graph.NumEdges();
    EXPECT_EQ(edges, 10u);
    graph.ClearEdges();
    EXPECT_EQ(graph.NumEdges(), 0u);
    graph.RebuildEdges();
    EXPECT_EQ(graph.NumEdges(), edges);

    graph.PruneNodes(2);
    EXPECT_EQ(graph.NumEdges(), 0u);
    std::set<std::string> kept;
    for (const auto& [value, node] : graph.Nodes()) kept.insert(node.GetKmer().ToString());
    EXPECT_EQ(kept, (std::set<std::string>{"ATTA", "GTAA", "TACA", "ACAG"}));

    // Rebuilding joins overlapping k-mers that no read joined.
    DBGraph apart{3, 2};
    std::vector<Kmer> first{K("AAC")};
    std::vector<Kmer> second{K("ACT")};
    apart.AddRead(first, 1);
    apart.AddRead(second, 2);
    EXPECT_EQ(apart.NumEdges(), 0u);
    apart.RebuildEdges();
    EXPECT_EQ(apart.NumEdges(), 2u);
}

TEST(DBGraphTest, WalksAndConvergence)
{
    DBGraph chain = GraphOf(4, {"GATTACAGG"});
    int ends = 0;
    for (const auto& [value, node] : chain.Nodes()) {
        if (node.NumEdges() != 1) continue;
        // From either end the walk covers the whole chain.
        ++ends;
        const std::vector<Kmer> walk = chain.WalkUnbranched(value);
        EXPECT_EQ(walk.size(), 6u);
        EXPECT_EQ(walk.front().value, value);
        std::set<uint64_t> seen;
        for (const Kmer& kmer : walk) seen.insert(kmer.value);
        EXPECT_EQ(seen.size(), 6u);
    }
    EXPECT_EQ(ends, 2);

    DBGraph lone = GraphOf(4, {"GATT"});
    EXPECT_EQ(lone.WalkUnbranched(K("AATC")), std::vector<Kmer>{K("AATC", 1)});
    EXPECT_THROW(lone.WalkUnbranched(K("GATT")), std::out_of_range);  // not canonical: no node

    uint64_t meet = 0;
    EXPECT_FALSE(lone.Converges(K("AATC").value, K("AATC").value, meet));
    // AACG and TACG (stored as CGTA) both lead into the palindrome ACGT.
    DBGraph fork = GraphOf(4, {"AACGT", "TACGT"});
    EXPECT_TRUE(fork.Converges(K("AACG").value, K("CGTA").value, meet));
    EXPECT_EQ(meet, K("ACGT").value);
    EXPECT_FALSE(fork.Converges(K("AACG").value, K("ACGT").value, meet));
    EXPECT_THROW(fork.Converges(K("AACG").value, K("GGGG").value, meet), std::out_of_range);
}

namespace {

// Two reads that differ in one base between a shared head and tail: a bubble
// of two branches of k nodes each, from the last k-mer of the head to the
// first k-mer of the tail.
const std::string kHead = "GATTACAGGCTT";
const std::string kTail = "GGACTCATTGAAC";
constexpr int kBubbleK = 5;

bool SameStrandless(const std::string& a, const std::string& b)
{
    return a == b || a == ReverseComplement(b);
}

}  // namespace

TEST(DBGraphTest, FindsBubbleOfTwoBranches)
{
    DBGraph graph = GraphOf(kBubbleK, {kHead + "A" + kTail, kHead + "C" + kTail});
    ASSERT_EQ(graph.NumNodes(), 8u + 2 * 5 + 9);  // head, two branches, tail

    const std::vector<Bubble> bubbles = graph.FindBubbles();
    ASSERT_EQ(bubbles.size(), 1u);
    const Bubble& bubble = bubbles[0];
    // Each branch is k nodes, spelled by k + (k - 1) bases in one of the two
    // orientations.
    const std::string a = kHead.substr(kHead.size() - 4) + "A" + kTail.substr(0, 4);
    const std::string c = kHead.substr(kHead.size() - 4) + "C" + kTail.substr(0, 4);
    const bool aLeft = SameStrandless(bubble.leftSequence, a);
    EXPECT_TRUE(SameStrandless(bubble.leftSequence, aLeft ? a : c)) << bubble.leftSequence;
    EXPECT_TRUE(SameStrandless(bubble.rightSequence, aLeft ? c : a)) << bubble.rightSequence;
    EXPECT_EQ(bubble.leftNodeCount, 5);
    EXPECT_EQ(bubble.rightNodeCount, 5);
    using Reads = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(bubble.leftReads, (Reads{{aLeft ? 1u : 2u, 5u}}));
    EXPECT_EQ(bubble.rightReads, (Reads{{aLeft ? 2u : 1u, 5u}}));

    EXPECT_TRUE(GraphOf(kBubbleK, {kHead + kTail}).FindBubbles().empty());
    EXPECT_TRUE((DBGraph{kBubbleK, 1}.FindBubbles().empty()));
}

TEST(DBGraphTest, RemovesShortTips)
{
    // Read 2 leaves read 1 at the variant and stops two bases later: a tip
    // of three k-mers.
    const std::vector<std::string> reads{kHead + "A" + kTail, kHead + "CGG"};
    DBGraph graph = GraphOf(kBubbleK, reads);
    ASSERT_EQ(graph.NumNodes(), 8u + 5 + 9 + 3);
    EXPECT_EQ(graph.RemoveTips(3), 1);
    EXPECT_EQ(graph.NumNodes(), 8u + 5 + 9);
    for (const auto& [value, node] : graph.Nodes()) {
        EXPECT_EQ(node.FirstReadId(), 1u);
        EXPECT_LE(node.NumEdges(), 2);
    }
    EXPECT_TRUE(graph.AllEdgesPresent());

    // The head (seven k-mers before the branch node) is a tip as well.
    DBGraph again = GraphOf(kBubbleK, reads);
    EXPECT_EQ(again.RemoveTips(7), 2);
    EXPECT_EQ(again.NumNodes(), 8u + 5 + 9 + 3 - 3 - 7);
}

TEST(DBGraphTest, DotText)
{
    EXPECT_EQ((DBGraph{3, 1}.ToDot()), "digraph DBGraph {\n}");
    EXPECT_EQ(GraphOf(3, {"TTT"}).ToDot(),
              "digraph DBGraph {\n"
              "    AAA [fillcolor=red, style=\"rounded,filled\", shape=diamond]\n"
              "}");

    const std::string dot = GraphOf(3, {"AACG"}).ToDot();
    EXPECT_EQ(dot.rfind("digraph DBGraph {\n", 0), 0u);
    EXPECT_EQ(dot.back(), '}');
    EXPECT_EQ(Lines(dot), (std::multiset<std::string>{
                              "digraph DBGraph {",
                              "    AAC [fillcolor=grey, style=\"rounded,filled\", shape=ellipse]",
                              "    ACG [fillcolor=grey, style=\"rounded,filled\", shape=ellipse]",
                              "    AAC -> ACG;",
                              "    ACG -> AAC;",
                              "}",
                          }));
    // Node lines come before edge lines.
    EXPECT_LT(dot.find("ellipse]\n    ACG ["), dot.find(" -> "));

    const auto dir = std::filesystem::temp_directory_path() / "DBGraphTest_DotText";
    std::filesystem::create_directories(dir);
    const DBGraph graph = GraphOf(3, {"TTTG"});
    {
        std::ofstream stale{dir / "graph.dot"};
        stale << "old contents that are longer than the new ones";
    }
    graph.WriteDot((dir / "graph.dot").string());
    std::ifstream in{dir / "graph.dot"};
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>{in}, {}), graph.ToDot());
    graph.WriteDot((dir / "missing" / "graph.dot").string());  // silently skipped
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

TEST(DBGraphTest, PrintNodes)
{
    std::ostringstream captured;
    std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
    GraphOf(3, {"AACG", "AAC"}).PrintNodes();
    std::cout.rdbuf(saved);
    EXPECT_EQ(Lines(captured.str()),
              (std::multiset<std::string>{
                  "    AAC n out:1 e val: 64 n ids: 2 n left eg: 1 n right eg: 0 n total eg: 1",
                  "    ACG n out:1 e val: 1 n ids: 1 n left eg: 0 n right eg: 1 n total eg: 1",
              }));
}
