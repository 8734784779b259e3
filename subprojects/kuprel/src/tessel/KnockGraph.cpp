/*
 * Builds and queries the k-mer graph of one locus. AddRead turns each read's k-mers into a chain
 * of nodes. When the read already passes a k-mer's node, Knock moves that k-mer to a new id by
 * XOR-ing in earlier k-mer values, and FindOrInsert then finds or creates the node. index_ maps
 * each node id to its position in nodes_, and links are stored as ids, so the two must stay in
 * step: the coverage filter erases nodes, rebuilds index_ and only then drops links that name no
 * node. Walks, the bubble search and the DOT and GFA output only read the graph, through
 * WalkIndices, IndexOf and Spell.
 */
#include "tessel/KnockGraph.h"

#include <algorithm>
#include <stdexcept>

#include "tessel/TextFile.h"

namespace Nuvora {
namespace Tessel {
namespace {

// Thrown by every lookup that finds an id whose node holds a different k-mer value.
[[noreturn]] void ThrowCollision()
{
    throw std::runtime_error{"[tessel] knock graph ERROR: kmer.a != kmer.b, but same hash."};
}

}  // namespace

KnockGraph::KnockGraph(uint8_t kmerSize, uint64_t numReads)
    : kmerSize_{kmerSize}, numReads_{numReads}
{
}

// ----------------------------------------------------------------------------
// Building

void KnockGraph::AddRead(const std::vector<Kmer>& kmers, uint32_t readId,
                         const std::string& readName)
{
    // An empty gap list makes no break, so every k-mer after the first links to the one before it.
    AddRead(kmers, readId, readName, {});
}

void KnockGraph::AddRead(const std::vector<Kmer>& kmers, uint32_t readId,
                         const std::string& readName, const std::vector<uint64_t>& gaps)
{
    // Checked before anything is recorded, so a refused read leaves the name tables and the nodes
    // untouched.
    CheckReadId(readId);
    // Both tables are overwritten on a repeated name or id; adding an empty read under an existing
    // id maps the new name to that id as well.
    readNameToId_[readName] = readId;
    readIdToName_[readId] = readName;

    Index previous = kNone;
    auto gap = gaps.begin();
    // gaps is consumed in one pass in step with i, so it must be ascending; an entry equal to i
    // cuts the link from k-mer i - 1 into k-mer i, e.g. gaps {3} leaves k-mers 0..2 and 3.. as two
    // separate chains.
    for (uint64_t i = 0; i < kmers.size(); ++i) {
        if (gap != gaps.end() && *gap == i) {
            previous = kNone;
            ++gap;
        }
        Index at = kNone;
        // Passing steps equal to i makes every earlier k-mer of this read available for knocking;
        // at comes back set only when Knock met an existing node that the read has not passed yet.
        const uint64_t id = Knock(kmers, kmers[i].Hash(), readId, i, i, at);
        // No node ever gets id 0, which lets CheckedId use 0 for absent; this also catches a k-mer
        // whose own hash is 0.
        if (id == 0) throw std::runtime_error{"[kuprel] knock graph ERROR: zero hash value"};
        // Either no node has the id yet, or Knock stopped without looking it up (first k-mer, or
        // history used up), so FindOrInsert finds or creates the node and checks the k-mer value.
        if (at == kNone) at = FindOrInsert(kmers[i], id);

        // Read id r is bit r - 1 of the node's read set.
        nodes_[at].reads_.set(readId - 1);
        if (previous != kNone) {
            // Each link is recorded on both ends by id, which DropDanglingLinks and the equal
            // degree sums rely on.
            nodes_[previous].AddSuccessor(id);
            nodes_[at].AddPredecessor(nodes_[previous].Id());
        }
        // previous is a position in nodes_, and positions stay valid as nodes are appended.
        previous = at;
    }
}

// Walks back through the read's history: while the id names a node that already holds this read,
// XOR the value of the next earlier k-mer into it. E.g. for AACGT, CCGTA, AACGT at index 2, the
// plain hash names read 1's node, so the id becomes hash ^ value(CCGTA), which names no node and
// is returned.
uint64_t KnockGraph::Knock(const std::vector<Kmer>& kmers, uint64_t id, uint32_t readId,
                           uint64_t index, uint64_t steps, Index& found) const
{
    found = kNone;
    // steps 0 (a read's first k-mer) returns the plain id without a lookup, so a read's first
    // k-mer always joins its plain node, even one the read already holds.
    if (steps == 0) return id;
    const uint64_t value = kmers[index].value;
    for (;;) {
        const Index at = CheckedIndex(value, id);
        // Absent: the caller inserts a node under this id.
        if (at == kNone) return id;
        if (!nodes_[at].reads_.test(readId - 1)) {
            found = at;
            return id;
        }
        // Mix in the nearest earlier k-mer not used yet. Its value can only
        // cancel the id when the two are equal.
        const uint64_t mix = kmers[--steps].value;
        if (mix == id) throw std::runtime_error{"[tessel] knock graph ERROR: zero hash value"};
        id ^= mix;
        // With every earlier k-mer mixed in, the id stands whatever its node.
        if (steps == 0) return id;
    }
}

KnockGraph::Index KnockGraph::FindOrInsert(const Kmer& kmer, uint64_t id)
{
    // try_emplace records the position the new node will take (the current size) before the node
    // exists, so one hash lookup serves both find and insert.
    const auto [it, inserted] = index_.try_emplace(id, static_cast<Index>(nodes_.size()));
    if (!inserted) {
        if (nodes_[it->second].KmerValue() != kmer.value) ThrowCollision();
        return it->second;
    }
    try {
        nodes_.emplace_back(kmer, numReads_, id);
    } catch (...) {
        // Removes the index entry again if the node could not be built, so index_ never names a
        // position past the end of nodes_.
        index_.erase(id);
        throw;
    }
    return static_cast<Index>(nodes_.size() - 1);
}

KnockGraph::Index KnockGraph::CheckedIndex(uint64_t value, uint64_t id) const
{
    const auto it = index_.find(id);
    if (it == index_.end()) return kNone;
    if (nodes_[it->second].KmerValue() != value) ThrowCollision();
    return it->second;
}

uint64_t KnockGraph::CheckedId(const Kmer& kmer, uint64_t id) const
{
    // 0 can stand for absent because AddRead never lets a node take id 0.
    return CheckedIndex(kmer.value, id) == kNone ? 0 : id;
}

uint64_t KnockGraph::KnockedId(const std::vector<Kmer>& kmers, uint64_t id, uint32_t readId,
                               uint64_t index, uint64_t steps) const
{
    // These bounds keep Knock's kmers[--steps] inside 0..index - 1: e.g. index 2 of a two-k-mer
    // read is refused, as is steps 3 at index 2.
    if (index >= kmers.size() || steps > index) {
        throw std::out_of_range{"[tessel] knock graph ERROR: k-mer index " + std::to_string(index) +
                                " with " + std::to_string(steps) + " steps outside a read of " +
                                std::to_string(kmers.size()) + " k-mers"};
    }
    CheckReadId(readId);
    Index found = kNone;
    // The found index is not needed here; only the resulting id is returned.
    return Knock(kmers, id, readId, index, steps, found);
}

void KnockGraph::CheckReadId(uint32_t readId) const
{
    // Read id r is stored as bit r - 1 of read sets numReads_ bits wide, so ids run from 1 to
    // numReads_.
    if (readId == 0 || readId > numReads_) {
        throw std::out_of_range{"[tessel] knock graph ERROR: read id " + std::to_string(readId) +
                                " outside 1.." + std::to_string(numReads_)};
    }
}

// ----------------------------------------------------------------------------
// Queries

uint32_t KnockGraph::CountPresent(const std::vector<Kmer>& kmers) const
{
    uint32_t count = 0;
    // Each bool adds 0 or 1.
    for (const Kmer& kmer : kmers) count += Contains(kmer);
    return count;
}

bool KnockGraph::Contains(const Kmer& kmer) const
{
    // Only the plain hash is looked up, so a k-mer present only as a knocked node counts as
    // absent.
    return index_.find(kmer.Hash()) != index_.end();
}

bool KnockGraph::PrefersReverseStrand(const std::vector<Kmer>& kmers) const
{
    uint32_t forward = 0;
    uint32_t reverse = 0;
    // Taken by value so that ReverseComplement changes only the copy; ties, an empty list
    // included, favour the forward strand.
    for (Kmer kmer : kmers) {
        forward += Contains(kmer);
        kmer.ReverseComplement();
        reverse += Contains(kmer);
    }
    return reverse > forward;
}

KnockGraph::Index KnockGraph::IndexOf(uint64_t id) const
{
    const auto it = index_.find(id);
    if (it == index_.end()) throw std::out_of_range{"key not found"};
    return it->second;
}

const KnockGraphNode& KnockGraph::Node(uint64_t id) const
{
    return nodes_[IndexOf(id)];
}

uint64_t KnockGraph::SumInDegrees() const noexcept
{
    uint64_t sum = 0;
    // AddRead records each link on both ends and the filter drops both ends, so the in-degree and
    // out-degree sums agree.
    for (const KnockGraphNode& node : nodes_) sum += node.NumPredecessors();
    return sum;
}

uint64_t KnockGraph::SumOutDegrees() const noexcept
{
    uint64_t sum = 0;
    for (const KnockGraphNode& node : nodes_) sum += node.NumSuccessors();
    return sum;
}

bool KnockGraph::AllNodesHaveReads() const noexcept
{
    return std::all_of(nodes_.begin(), nodes_.end(),
                       [](const KnockGraphNode& node) { return node.reads_.any(); });
}

// ----------------------------------------------------------------------------
// Coverage filter

void KnockGraph::RemoveNodesByReadCount(int32_t threshold, bool removeAbove)
{
    const auto drop = [threshold, removeAbove](const KnockGraphNode& node) {
        const auto reads = static_cast<int32_t>(node.ReadCount());
        // Threshold 2 without removeAbove drops nodes of 0 or 1 reads and keeps those of 2; with
        // removeAbove it drops nodes of 3 or more.
        return removeAbove ? reads > threshold : reads < threshold;
    };
    // The filter usually drops most nodes (every error k-mer): the room they
    // took goes back for the rest of the locus's work.
    nodes_.EraseIf(drop);
    // EraseIf moves surviving nodes to new positions, so index_ must be rebuilt before
    // DropDanglingLinks, which tests ids against it.
    RebuildIndex();
    DropDanglingLinks();
}

void KnockGraph::RebuildIndex()
{
    // A fresh map reserved for the surviving count sizes the table to what is left.
    index_ = {};
    index_.reserve(nodes_.size());
    for (Index i = 0; i < nodes_.size(); ++i) index_.emplace(nodes_[i].Id(), i);
}

void KnockGraph::DropDanglingLinks()
{
    // An id is dangling when index_ no longer holds it, that is, when the filter erased its node.
    const auto dangling = [this](uint64_t id) { return index_.find(id) == index_.end(); };
    for (size_t i = 0; i < nodes_.size(); ++i) {
        nodes_[i].predecessors_.EraseIf(dangling);
        nodes_[i].successors_.EraseIf(dangling);
    }
}

// ----------------------------------------------------------------------------
// Walks and bubbles

std::vector<KnockGraph::Index> KnockGraph::WalkIndices(Index start) const
{
    const KnockGraphNode& first = nodes_[start];
    // A start with two or more links on either side is itself a merge or branch, and yields an
    // empty walk.
    if (first.NumPredecessors() >= 2 || first.NumSuccessors() >= 2) return {};

    // Every node taken has at most one predecessor, the node before it, so
    // the only node a walk can run into again is its start.
    std::vector<Index> walk{start};
    for (;;) {
        const KnockGraphNode& node = nodes_[walk.back()];
        // Stops after a node with no successor, and before returning to the start on a ring or on
        // a node linked to itself.
        if (node.NumSuccessors() != 1 || node.Successors().front() == first.Id()) break;
        const Index next = IndexOf(node.Successors().front());
        // Stops before a node where reads merge or part; that node begins a stretch of its own.
        if (nodes_[next].NumPredecessors() > 1 || nodes_[next].NumSuccessors() > 1) break;
        walk.push_back(next);
    }
    return walk;
}

KnockGraph::Walk KnockGraph::WalkUnbranched(const KnockGraphNode& start) const
{
    return WalkUnbranched(start.Id());
}

KnockGraph::Walk KnockGraph::WalkUnbranched(uint64_t id) const
{
    Walk walk;
    for (const Index i : WalkIndices(IndexOf(id))) walk.push_back(nodes_[i]);
    return walk;
}

template <typename KmerAt>
std::string KnockGraph::Spell(size_t length, KmerAt kmerAt)
{
    // n k-mers spell k + n - 1 letters: the first k-mer whole, then one base per further node,
    // e.g. ACG, CGT, GTT give ACGTT.
    if (length == 0) return {};
    std::string sequence = kmerAt(0).ToString();
    sequence.reserve(sequence.size() + length - 1);
    // LastBase must be 0 to 3, read in A, C, G, T order.
    for (size_t i = 1; i < length; ++i) sequence.push_back("ACGT"[kmerAt(i).LastBase()]);
    return sequence;
}

std::string KnockGraph::PathSequence(const Walk& walk)
{
    return Spell(walk.size(), [&walk](size_t i) { return walk[i].GetKmer(); });
}

std::vector<Bubble> KnockGraph::FindBubbles() const
{
    std::vector<Bubble> bubbles;
    // Reused between walks and cleared on each call; for each read it holds how many nodes of the
    // walk the read passes, e.g. 5 for each reference read across a five-k-mer SNP branch.
    tsl::robin_map<uint32_t, uint32_t> counts;
    const auto countReads = [&](const std::vector<Index>& walk) {
        counts.clear();
        for (const Index i : walk) {
            const KnockGraphNode::ReadSet& reads = nodes_[i].reads_;
            for (size_t r = reads.find_first(); r != reads.npos; r = reads.find_next(r)) {
                ++counts[static_cast<uint32_t>(r + 1)];
            }
        }
        // The pairs come in map order, so callers sort them before comparing.
        return Bubble::ReadCounts(counts.begin(), counts.end());
    };
    const auto spell = [this](const std::vector<Index>& walk) {
        return Spell(walk.size(), [&](size_t i) { return nodes_[walk[i]].kmer_; });
    };

    for (const KnockGraphNode& source : nodes_) {
        if (source.NumSuccessors() != 2) continue;
        // The link set keeps insertion order, so branch[0] is the branch a read took first.
        const uint64_t* branch = source.Successors().begin();
        const std::vector<Index> left = WalkIndices(IndexOf(branch[0]));
        const std::vector<Index> right = WalkIndices(IndexOf(branch[1]));
        // An empty walk means the branch's first node is itself a merge or branch, so no bubble
        // starts at this source.
        if (left.empty() || right.empty()) continue;

        // Walk nodes have at most one successor: equal non-empty successor
        // sets mean both branches run into the same node.
        const LinkSet& leftEnd = nodes_[left.back()].Successors();
        const LinkSet& rightEnd = nodes_[right.back()].Successors();
        if (leftEnd.empty() || leftEnd.size() != rightEnd.size() ||
            !std::all_of(leftEnd.begin(), leftEnd.end(),
                         [&](uint64_t id) { return rightEnd.Contains(id); })) {
            continue;
        }

        Bubble bubble;
        bubble.leftSequence = spell(left);
        bubble.rightSequence = spell(right);
        // Node counts, not letters: each branch spells count + k - 1 letters.
        bubble.leftNodeCount = static_cast<int32_t>(left.size());
        bubble.rightNodeCount = static_cast<int32_t>(right.size());
        bubble.leftReads = countReads(left);
        bubble.rightReads = countReads(right);
        bubbles.push_back(std::move(bubble));
    }
    return bubbles;
}

// ----------------------------------------------------------------------------
// Text output

std::string KnockGraph::ToDot() const
{
    // Node lines come first, then link lines, both in node insertion order, so the same reads give
    // the same text.
    std::string dot = "digraph DBGraph {\n";
    for (const KnockGraphNode& node : nodes_) {
        dot += "    " + std::to_string(node.Id()) +
               " [fillcolor=grey, style=\"rounded,filled\", shape=ellipse, label=\"" +
               node.kmer_.ToString() + "\"]\n";
    }
    for (const KnockGraphNode& node : nodes_) {
        for (const uint64_t successor : node.Successors()) {
            dot += "    " + std::to_string(node.Id()) + " -> " + std::to_string(successor) + ";\n";
        }
    }
    dot += "}";
    return dot;
}

std::string KnockGraph::ToGfa() const
{
    std::vector<uint64_t> ids;
    ids.reserve(nodes_.size());
    // Segment starts are taken in ascending id order, so the traversal, and with it which segment
    // reaches a shared node first, is the same from run to run.
    for (const KnockGraphNode& node : nodes_) ids.push_back(node.Id());
    std::sort(ids.begin(), ids.end());

    IdSet written;
    std::vector<std::string> segments;
    std::vector<std::string> links;
    for (const uint64_t id : ids) {
        // Segments start only at nodes without predecessors; every other segment is reached
        // through links.
        if (Node(id).NumPredecessors() == 0) AddGfaSegment(id, written, segments, links);
    }
    std::sort(segments.begin(), segments.end());
    std::sort(links.begin(), links.end());

    // GFA 1.0 header; segment lines come before link lines, each group sorted as text.
    std::string gfa = "H\tVN:Z:1.0\n";
    for (const std::string& line : segments) gfa += line;
    for (const std::string& line : links) gfa += line;
    return gfa;
}

bool KnockGraph::AddGfaSegment(uint64_t start, IdSet& written, std::vector<std::string>& segments,
                               std::vector<std::string>& links) const
{
    // Depth first along the segments with an explicit stack, so that long
    // paths of segments cannot exhaust the call stack: each successor is
    // followed through before the next one.
    struct Pending {
        uint64_t segment;
        LinkSet::const_iterator next;
        LinkSet::const_iterator end;
    };
    std::vector<Pending> stack;

    const auto addSegment = [&](uint64_t segment) {
        // A segment already written under this id adds no second line; the caller has already
        // recorded its incoming link line.
        if (written.contains(segment)) return false;
        const Index first = IndexOf(segment);
        std::vector<Index> path = WalkIndices(first);
        // A start that is itself a branch or merge forms a one-node segment.
        if (path.empty()) path.push_back(first);
        // A stretch takes in the node where it runs into a merge or a branch.
        const KnockGraphNode& last = nodes_[path.back()];
        // Only the last node is checked against written, so a merge node can end more than one
        // segment: in the bubble test CGT closes both branch segments.
        if (last.NumSuccessors() == 1 && last.Successors().front() != last.Id() &&
            !written.contains(last.Id())) {
            path.push_back(IndexOf(last.Successors().front()));
        }

        uint64_t readCount = 0;
        for (const Index i : path) {
            written.insert(nodes_[i].Id());
            readCount += nodes_[i].ReadCount();
        }
        std::string sequence = Spell(path.size(), [&](size_t i) { return nodes_[path[i]].kmer_; });
        // The first k - 1 letters overlap the segment before.
        if (nodes_[first].NumPredecessors() > 0) sequence.erase(0, sequence.size() - path.size());

        // KC is the node count, LN the letters written, RC the sum of the nodes' read counts, e.g.
        // 3 nodes held by 2 reads each give RC 6.
        segments.push_back("S\t" + std::to_string(segment) + "\t" + sequence +
                           "\tKC:i:" + std::to_string(path.size()) +
                           "\tLN:i:" + std::to_string(sequence.size()) +
                           "\tRC:i:" + std::to_string(readCount) + "\n");
        const LinkSet& successors = nodes_[path.back()].Successors();
        // The segment's links come from its last node's successors, but the link lines name the
        // segment by its start id.
        stack.push_back({segment, successors.begin(), successors.end()});
        return true;
    };

    const bool added = addSegment(start);
    while (!stack.empty()) {
        // top is used only before addSegment, which may push onto the stack and so invalidate this
        // reference.
        Pending& top = stack.back();
        if (top.next == top.end) {
            stack.pop_back();
            continue;
        }
        // The iterators point into a node's link set, and nodes_ does not change during the
        // traversal, so they stay valid.
        const uint64_t successor = *top.next++;
        links.push_back("L\t" + std::to_string(top.segment) + "\t+\t" + std::to_string(successor) +
                        "\t+\t*\n");
        // Each successor gets a link line even when its segment was written already.
        addSegment(successor);
    }
    // The result tells only whether start itself was new.
    return added;
}

bool KnockGraph::WriteDot(const std::string& fileName) const
{
    // Replacing the file whole, and reporting failure, is left to WriteTextFile.
    return WriteTextFile(fileName, ToDot());
}

bool KnockGraph::WriteGfa(const std::string& fileName) const
{
    return WriteTextFile(fileName, ToGfa());
}

void KnockGraph::PrintReadIds(std::ostream& out) const
{
    // The lines follow the map's iteration order, which is neither name order nor id order.
    for (const auto& [name, id] : readNameToId_) out << name << ' ' << id << '\n';
}

}  // namespace Tessel
}  // namespace Nuvora
