/*
 * Builds and edits a k-mer graph held in nodes_, a map from a canonical k-mer's value to its node.
 * AddRead takes a read as a list of k-mers and sets both the read and the edge bits between
 * neighbouring k-mers, while AddMers records only the read. Each node keeps one byte of edges,
 * with bits 0-3 for a base in front and 4-7 for a base behind. The removal calls drop nodes and
 * then either clear the edges into removed nodes or rebuild every edge from the nodes that remain.
 * WalkUnbranched, Converges and CountReads feed FindBubbles, which spells both branches of each
 * bubble it finds.
 */
#include "tessel/DBGraph.h"

#include <iostream>
#include <sstream>
#include <stdexcept>

#include <tsl/robin_set.h>

#include "tessel/Mers.h"
#include "tessel/TextFile.h"

namespace Nuvora {
namespace Tessel {

namespace {

using ValueSet = tsl::robin_set<uint64_t>;

/// True when b's first k-1 bases are a's last k-1 bases.
bool Follows(const Kmer& a, const Kmer& b)
{
    // Shifting by 2 drops b's last base (two bits a base, as the 0-3 base codes show), and the
    // mask keeps a's last k - 1 bases.
    return (a.value & LowBitsMask(a.size - 1)) == (b.value >> 2);
}

Kmer Flipped(Kmer kmer)
{
    // Works on a copy, so the caller's k-mer keeps its orientation.
    kmer.ReverseComplement();
    return kmer;
}

/// b in the orientation that follows a, or b as it is when neither does.
Kmer Oriented(const Kmer& a, const Kmer& b)
{
    // When b follows a in neither orientation, b is returned unchanged.
    return Follows(a, b) || !Follows(a, Flipped(b)) ? b : Flipped(b);
}

/// The bases spelled by a walk of canonical k-mers. The nodes' strand flags
/// only tell how the read that created each node held it, not which way the
/// walk runs, so each k-mer is turned to overlap the one before it; the first
/// is turned so that the walk runs forward from it.
std::string SpellWalk(const std::vector<Kmer>& walk)
{
    if (walk.empty()) return {};
    Kmer current = walk[0];
    // The first k-mer is flipped only when it overlaps the second in neither orientation; a
    // one-k-mer walk is spelled as it is stored.
    if (walk.size() > 1 && !Follows(current, walk[1]) && !Follows(current, Flipped(walk[1]))) {
        current = Flipped(current);
    }
    std::string seq = current.ToString();
    for (size_t i = 1; i < walk.size(); ++i) {
        current = Oriented(current, walk[i]);
        // LastBase gives a code from 0 to 3, which picks the letter from "ACGT".
        seq += "ACGT"[current.LastBase()];
    }
    return seq;
}

}  // namespace

DBGraph::DBGraph(int kmerSize, int numReads) : kmerSize_{kmerSize}, numReads_{numReads}
{
    // A k-mer's value is a uint64_t, which holds at most 32 bases at two bits each.
    if (kmerSize < 1 || kmerSize > 32) {
        throw std::invalid_argument{
            "[tessel] DBGraph ERROR: kmerSize must be in the range [1, 32]."};
    }
    // numReads_ sizes each new node's read set (see FindOrInsert).
    if (numReads < 0) {
        throw std::invalid_argument{"[tessel] DBGraph ERROR: numReads must not be negative."};
    }
}

const DBGraphNode& DBGraph::At(uint64_t value) const
{
    const auto found = nodes_.find(value);
    if (found == nodes_.end()) {
        // WalkUnbranched, Converges and CountReads go through At, so any value they reach that is
        // missing from nodes_ throws here.
        throw std::out_of_range{"key not found"};
    }
    return found->second;
}

DBGraphNode& DBGraph::FindOrInsert(const Kmer& canonical)
{
    auto found = nodes_.find(canonical.value);
    if (found == nodes_.end()) {
        found = nodes_
                    .emplace(canonical.value,
                             DBGraphNode{canonical, 0, static_cast<uint32_t>(numReads_)})
                    .first;
    }
    // A tsl map iterator gives only const access through ->, so value() is needed for a mutable
    // node.
    return found.value();
}

void DBGraph::AddRead(std::vector<Kmer>& kmers, int readId)
{
    // The read id is checked before any node changes.
    DBGraphNode::CheckReadId(readId, numReads_);
    for (Kmer& kmer : kmers) {
        // The caller's k-mers are changed in place; each one's strand flag records whether the
        // read held its reverse complement.
        kmer.Canonicalize();
    }
    // Edges are worked out only after canonicalising, because EdgeBits reads each k-mer's strand
    // flag.
    const std::vector<uint8_t> edges = EdgeBits(kmers);
    for (size_t i = 0; i < kmers.size(); ++i) {
        DBGraphNode& node = FindOrInsert(kmers[i]);
        node.SetRead(static_cast<uint32_t>(readId));
        node.AddEdges(edges[i]);
    }
}

int DBGraph::AddMers(const Mers& mers, int readId)
{
    // Returns -1 for K of 32 or more, -2 for an even K, and 1 on success; both checks come before
    // the read id check, so a bad K gives a code even when the read id is bad.
    if (mers.K() >= 32) {
        return -1;
    }
    if (mers.K() % 2 == 0) {
        return -2;
    }
    DBGraphNode::CheckReadId(readId, numReads_);
    for (const Mer& hit : mers.ForwardMers()) {
        Kmer kmer{hit.value, static_cast<uint8_t>(hit.strand != 0),
                  static_cast<uint8_t>(kmerSize_)};
        kmer.Canonicalize();
        // Only the read is recorded; mers add no edges.
        FindOrInsert(kmer).SetRead(static_cast<uint32_t>(readId));
    }
    return 1;
}

std::vector<uint8_t> DBGraph::EdgeBits(const std::vector<Kmer>& kmers)
{
    // One byte per k-mer: for three k-mers, the middle one gets bits from both neighbours, and
    // each end gets a bit from one.
    std::vector<uint8_t> bits(kmers.size(), 0);
    for (size_t i = 1; i < kmers.size(); ++i) {
        bits[i] |= PreviousEdgeBit(kmers[i], kmers[i - 1]);
        bits[i - 1] |= NextEdgeBit(kmers[i - 1], kmers[i]);
    }
    return bits;
}

// The two k-mers follow each other in a read; each is stored in canonical
// form, its strand flag telling whether that is the read's reverse
// complement. The base that joins them is read off the other k-mer in the
// receiver's orientation, and the receiver's strand decides whether it lies
// in front (bits 0-3) or behind (bits 4-7).
uint8_t DBGraph::PreviousEdgeBit(const Kmer& receiver, const Kmer& previous)
{
    Kmer built = receiver;
    int bit = 0;
    if (receiver.strand == 0) {
        const bool flip = previous.strand != 0;
        // For a forward receiver the joining base lies in front. If previous is stored reversed,
        // the read's first base is the complement of its stored last base, 3 - code with A, C, G,
        // T as 0 to 3; a stored last A (0) gives T (3).
        bit = flip ? 3 - previous.LastBase() : previous.FirstBase();
        built.PushFront(static_cast<uint8_t>(bit));
        if (flip) built.Canonicalize();
    } else {
        // A receiver stored reversed has the read's previous base behind it in canonical
        // orientation, so the bit is 4 + base.
        const bool flip = previous.strand == 0;
        const int base = flip ? 3 - previous.FirstBase() : previous.LastBase();
        bit = 4 + base;
        built.PushBack(static_cast<uint8_t>(base));
        if (flip) built.Canonicalize();
    }
    // Two equal canonical k-mers in a row (a homopolymer) make no edge.
    return built.value == receiver.value ? 0 : static_cast<uint8_t>(1u << bit);
}

uint8_t DBGraph::NextEdgeBit(const Kmer& receiver, const Kmer& next)
{
    Kmer built = receiver;
    int bit = 0;
    // This mirrors PreviousEdgeBit: the next base lies behind a forward receiver and in front of a
    // reversed one.
    if (receiver.strand == 0) {
        const bool flip = next.strand != 0;
        const int base = flip ? 3 - next.FirstBase() : next.LastBase();
        bit = 4 + base;
        built.PushBack(static_cast<uint8_t>(base));
        if (flip) built.Canonicalize();
    } else {
        const bool flip = next.strand == 0;
        bit = flip ? 3 - next.LastBase() : next.FirstBase();
        built.PushFront(static_cast<uint8_t>(bit));
        if (flip) built.Canonicalize();
    }
    return built.value == receiver.value ? 0 : static_cast<uint8_t>(1u << bit);
}

void DBGraph::RemoveNodes(const std::vector<uint64_t>& values)
{
    for (const uint64_t value : values) {
        // Erasing a value that is absent does nothing, so duplicates in values are harmless.
        nodes_.erase(value);
    }
}

void DBGraph::DropDanglingEdges()
{
    for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
        DBGraphNode& node = it.value();
        for (int bit = 0; bit < 8; ++bit) {
            // Only edges whose neighbour node no longer exists are cleared; iterating is not
            // disturbed, because only node values change, never the keys.
            if (((node.Edges() >> bit) & 1) &&
                !nodes_.contains(node.Neighbour(bit).CanonicalValue())) {
                node.RemoveEdges(static_cast<uint8_t>(1u << bit));
            }
        }
    }
}

void DBGraph::RemoveNodesByReadCount(uint64_t threshold, bool removeAbove)
{
    if (nodes_.empty()) return;
    // Values are collected first, because erasing from nodes_ while iterating it would invalidate
    // the loop.
    std::vector<uint64_t> doomed;
    for (const auto& [value, node] : nodes_) {
        const uint64_t count = node.ReadCount();
        if (removeAbove ? count > threshold : count < threshold) {
            doomed.push_back(value);
        }
    }
    RemoveNodes(doomed);
    DropDanglingEdges();
}

void DBGraph::PruneNodes(uint64_t threshold)
{
    // All edges are cleared and none are rebuilt, so the graph is left without edges until
    // RebuildEdges restores them from the nodes that remain.
    ClearEdges();
    std::vector<uint64_t> doomed;
    for (const auto& [value, node] : nodes_) {
        if (node.ReadCount() < threshold) {
            doomed.push_back(value);
        }
    }
    RemoveNodes(doomed);
}

void DBGraph::ClearEdges()
{
    for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
        it.value().RemoveEdges(0xFF);
    }
}

void DBGraph::RebuildEdges()
{
    for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
        DBGraphNode& node = it.value();
        for (int bit = 0; bit < 8; ++bit) {
            // Edges come from node presence alone: any of the eight possible neighbours that is in
            // the graph gets an edge, whether or not a read joined the two; a neighbour equal to
            // the node itself is skipped, as in the homopolymer rule.
            const uint64_t neighbour = node.Neighbour(bit).CanonicalValue();
            if (neighbour != node.KmerValue() && nodes_.contains(neighbour)) {
                node.AddEdges(static_cast<uint8_t>(1u << bit));
            }
        }
    }
}

size_t DBGraph::NumEdges() const
{
    size_t total = 0;
    for (const auto& [value, node] : nodes_) {
        total += static_cast<size_t>(node.NumEdges());
    }
    return total;
}

bool DBGraph::AllEdgesPresent() const
{
    for (const auto& [value, node] : nodes_) {
        for (const Kmer& neighbour : node.Neighbours()) {
            // Returns false at the first edge whose target is missing.
            if (!nodes_.contains(neighbour.value)) return false;
        }
    }
    return true;
}

bool DBGraph::AllNodesHaveReads() const
{
    for (const auto& [value, node] : nodes_) {
        if (node.ReadCount() == 0) return false;
    }
    return true;
}

void DBGraph::PrintNodes() const
{
    std::ostringstream out;
    for (const auto& [value, node] : nodes_) {
        out << "    " << node.GetKmer().ToString() << " n out:" << node.NumEdges()
            << " e val: " << static_cast<int>(node.Edges()) << " n ids: " << node.ReadCount()
            << " n left eg: " << node.NumAppendEdges() << " n right eg: " << node.NumPrependEdges()
            << " n total eg: " << node.NumEdges() << '\n';
    }
    // The whole listing is built first and then written with one output call.
    std::cout << out.str();
}

std::string DBGraph::ToDot() const
{
    std::string dot = "digraph DBGraph {\n";
    for (const auto& [value, node] : nodes_) {
        dot += "    " + node.GetKmer().ToString();
        // Nodes with a set strand flag are drawn as red diamonds, the rest as grey ellipses.
        dot += node.GetKmer().strand != 0
                   ? " [fillcolor=red, style=\"rounded,filled\", shape=diamond]\n"
                   : " [fillcolor=grey, style=\"rounded,filled\", shape=ellipse]\n";
    }
    for (const auto& [value, node] : nodes_) {
        const std::string from = node.GetKmer().ToString();
        for (const Kmer& neighbour : node.Neighbours()) {
            // One arrow is written per edge.
            dot += "    " + from + " -> " + neighbour.ToString() + ";\n";
        }
    }
    dot += "}";
    return dot;
}

void DBGraph::WriteDot(const std::string& fileName) const
{
    // A file that cannot be written is skipped, leaving any old one whole.
    WriteTextFile(fileName, ToDot());
}

std::vector<Kmer> DBGraph::WalkUnbranched(const Kmer& start) const
{
    return WalkUnbranched(start.value);
}

std::vector<Kmer> DBGraph::WalkUnbranched(uint64_t startValue) const
{
    std::vector<Kmer> walk;
    // A start at a branch point, with more than two edges, gives an empty walk.
    if (At(startValue).NumEdges() > 2) return walk;

    // visited makes the walk end on a cycle instead of looping.
    ValueSet visited;
    uint64_t current = startValue;
    while (!visited.contains(current)) {
        visited.insert(current);
        const DBGraphNode& node = At(current);
        walk.push_back(node.GetKmer());
        // Go on to the last neighbour that is new and not a branch point;
        // with none, current stays put and the loop ends.
        for (const Kmer& neighbour : node.Neighbours()) {
            if (At(neighbour.value).NumEdges() <= 2 && !visited.contains(neighbour.value)) {
                current = neighbour.value;
            }
        }
    }
    return walk;
}

bool DBGraph::Converges(uint64_t a, uint64_t b, uint64_t& meet) const
{
    // A node never converges with itself, which also keeps a branch from pairing with itself in
    // FindBubbles.
    if (a == b) return false;
    ValueSet aNeighbours;
    for (const Kmer& neighbour : At(a).Neighbours()) {
        aNeighbours.insert(neighbour.value);
    }
    for (const Kmer& neighbour : At(b).Neighbours()) {
        // meet gets the first shared neighbour in b's order; when the result is false, meet is
        // left untouched.
        if (aNeighbours.contains(neighbour.value)) {
            meet = neighbour.value;
            return true;
        }
    }
    return false;
}

int DBGraph::RemoveTips(uint32_t maxLength)
{
    int tips = 0;
    ValueSet doomed;
    for (const auto& [value, node] : nodes_) {
        // Only nodes with exactly one edge start a tip. A walk stops before any branch point, so
        // the node where the tip joins the graph is never removed.
        if (node.NumEdges() != 1) continue;
        const std::vector<Kmer> walk = WalkUnbranched(value);
        // An isolated chain is walked from both of its ends: tips counts it twice, but the set
        // holds each node once.
        if (walk.size() <= maxLength) {
            for (const Kmer& kmer : walk) {
                doomed.insert(kmer.value);
            }
            ++tips;
        }
    }
    // Nodes are removed only after the loop over nodes_ ends, and the edges are then rebuilt from
    // scratch from the nodes that remain.
    RemoveNodes({doomed.begin(), doomed.end()});
    ClearEdges();
    RebuildEdges();
    return tips;
}

std::vector<std::pair<uint32_t, uint32_t>> DBGraph::CountReads(const std::vector<Kmer>& walk) const
{
    tsl::robin_map<uint32_t, uint32_t> counts;
    for (const Kmer& kmer : walk) {
        const auto& reads = At(kmer.value).Reads();
        for (size_t r = reads.find_first(); r != reads.npos; r = reads.find_next(r)) {
            // Bit r of the read set stands for read id r + 1.
            ++counts[static_cast<uint32_t>(r + 1)];
        }
    }
    // The pairs come in the map's order, unsorted.
    return {counts.begin(), counts.end()};
}

std::vector<Bubble> DBGraph::FindBubbles() const
{
    std::vector<Bubble> bubbles;
    ValueSet visited;
    for (const auto& [value, node] : nodes_) {
        // Only branch points, with more than two edges, can be sources; visited skips sources
        // already used and nodes where a bubble met.
        if (visited.contains(value) || node.NumEdges() <= 2) continue;

        // (value at the end of the walk, value of the neighbour it starts at)
        std::vector<std::pair<uint64_t, uint64_t>> branches;
        for (const Kmer& neighbour : node.Neighbours()) {
            const std::vector<Kmer> walk = WalkUnbranched(neighbour.value);
            // A neighbour that is itself a branch point gives an empty walk and no branch.
            if (!walk.empty()) branches.emplace_back(walk.back().value, neighbour.value);
        }

        uint64_t meet = 0;
        const std::pair<uint64_t, uint64_t>* left = nullptr;
        const std::pair<uint64_t, uint64_t>* right = nullptr;
        // The first converging pair in neighbour order wins; the pointers stay valid because
        // branches does not change after this point.
        for (size_t i = 0; i < branches.size() && left == nullptr; ++i) {
            for (size_t j = 0; j < branches.size(); ++j) {
                if (Converges(branches[i].first, branches[j].first, meet)) {
                    left = &branches[i];
                    right = &branches[j];
                    break;
                }
            }
        }
        if (left == nullptr) continue;

        // Only the end values were kept, so each branch's walk is redone from its starting
        // neighbour.
        const std::vector<Kmer> leftWalk = WalkUnbranched(left->second);
        const std::vector<Kmer> rightWalk = WalkUnbranched(right->second);
        visited.insert(meet);
        visited.insert(value);

        Bubble bubble;
        bubble.leftSequence = SpellWalk(leftWalk);
        bubble.rightSequence = SpellWalk(rightWalk);
        // Per the layout in Bubble, a branch of n nodes spells k + n - 1 bases.
        bubble.leftNodeCount = static_cast<int32_t>(leftWalk.size());
        bubble.rightNodeCount = static_cast<int32_t>(rightWalk.size());
        bubble.leftReads = CountReads(leftWalk);
        bubble.rightReads = CountReads(rightWalk);
        bubbles.push_back(std::move(bubble));
    }
    return bubbles;
}

}  // namespace Tessel
}  // namespace Nuvora
