#pragma once

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "tessel/Bubble.h"
#include "tessel/ChunkedVector.h"
#include "tessel/Kmer.h"
#include "tessel/KnockGraphNode.h"

namespace Nuvora {
namespace Tessel {

/// The read graph of one locus. Every read is added as the chain of its
/// k-mers: a node per k-mer, a link from each k-mer's node to the next one's,
/// and on every node the set of reads that pass through it.
///
/// A node's id is the k-mer's Kmer::Hash, except where a read meets a k-mer
/// again: that occurrence is knocked to a new id by mixing in the values of
/// the k-mers before it in the read, one at a time, until the id names no
/// node or a node the read does not pass through yet. Repeats thus unroll into
/// chains of their own, and reads with the same repeat context share them.
/// Knocking is quadratic in the length of a tandem repeat by design.
///
/// Nodes are kept in insertion order, which is the order of every listing
/// (DOT lines, bubble order); link sets keep the order in which reads made
/// the links, so a bubble's left branch is the first one a read took.
/// Read ids run from 1 to numReads; other ids throw std::out_of_range.
class KnockGraph {
public:
    /// Node ids are well mixed already: they serve as their own hash, which
    /// also keeps every iteration order the same from run to run.
    struct IdHash {
        size_t operator()(uint64_t id) const noexcept { return id; }
    };
    using IdSet = tsl::robin_set<uint64_t, IdHash>;
    using ReadIdMap = tsl::robin_map<std::string, uint32_t>;
    using Walk = std::vector<KnockGraphNode>;
    using NodeList = ChunkedVector<KnockGraphNode>;

    KnockGraph(uint8_t kmerSize, uint64_t numReads);

    /// Records the read's name and id and adds its k-mers as a path. Throws
    /// std::out_of_range for a read id outside 1..numReads (nothing is
    /// recorded), and std::runtime_error on a zero id or an id that already
    /// names a node of another k-mer (what was added before the failing k-mer
    /// stays).
    void AddRead(const std::vector<Kmer>& kmers, uint32_t readId, const std::string& readName);
    /// The same for a read whose k-mers are broken by bytes that are no
    /// bases: no link is made into the k-mer at each index of `gaps`
    /// (ascending, as KmerParser reports them), so the read adds no false
    /// link from the k-mer before a break to the one after it.
    void AddRead(const std::vector<Kmer>& kmers, uint32_t readId, const std::string& readName,
                 const std::vector<uint64_t>& gaps);

    /// How many of the k-mers satisfy Contains.
    uint32_t CountPresent(const std::vector<Kmer>& kmers) const;
    /// True when Kmer::Hash of the k-mer names a node; knocked nodes are not
    /// found this way.
    bool Contains(const Kmer& kmer) const;
    /// True when more reverse complements than k-mers satisfy Contains.
    bool PrefersReverseStrand(const std::vector<Kmer>& kmers) const;

    /// 0 when no node has the id; the id when its node's k-mer has the same
    /// value; throws std::runtime_error otherwise.
    uint64_t CheckedId(const Kmer& kmer, uint64_t id) const;
    /// The id under which the k-mer at index is recorded for the read, with
    /// up to `steps` earlier k-mers of the read available for knocking.
    uint64_t KnockedId(const std::vector<Kmer>& kmers, uint64_t id, uint32_t readId, uint64_t index,
                       uint64_t steps) const;

    uint64_t NumNodes() const noexcept { return nodes_.size(); }

    /// Every node in insertion order.
    const NodeList& Nodes() const noexcept { return nodes_; }
    /// The node with the id; throws std::out_of_range ("key not found") when
    /// there is none.
    const KnockGraphNode& Node(uint64_t id) const;

    /// Removes the nodes held by fewer reads than threshold (with removeAbove,
    /// by more), then drops the links to them. A node with exactly threshold
    /// reads stays.
    void RemoveNodesByReadCount(int32_t threshold, bool removeAbove);
    /// Removes from every node's link sets the ids that name no node.
    void DropDanglingLinks();

    /// A copy of the read name to read id table.
    ReadIdMap ReadIds() const { return readNameToId_; }

    uint64_t SumInDegrees() const noexcept;
    uint64_t SumOutDegrees() const noexcept;
    bool AllNodesHaveReads() const noexcept;

    /// The run of single links from the node: it stops before a node where
    /// reads merge or part, before a node already taken (a cycle) and after a
    /// node without successors. Empty when the start node itself has two or
    /// more predecessors or successors.
    Walk WalkUnbranched(const KnockGraphNode& start) const;
    /// The same from the node with the id; throws std::out_of_range ("key not
    /// found") when there is none.
    Walk WalkUnbranched(uint64_t id) const;
    /// The first node's k-mer text and the last letter of every further
    /// node's; strands are not considered, overlaps not checked.
    static std::string PathSequence(const Walk& walk);

    /// The two-branch bubbles: a node with exactly two successors whose
    /// unbranched walks both end on nodes with the same successor. Nested and
    /// overlapping bubbles are all reported, in node order.
    std::vector<Bubble> FindBubbles() const;

    /// The graph as a DOT digraph: one labelled line per node, one per link.
    std::string ToDot() const;
    /// The graph as GFA 1.0: one segment per unbranched stretch, sorted
    /// segment lines, then sorted link lines.
    std::string ToGfa() const;
    /// Replace the file's contents by the text, all or nothing. They return
    /// false, leaving the file as it was, when it cannot be written; they
    /// never throw for that. Callers that want the debug output to be
    /// best-effort just ignore the result.
    bool WriteDot(const std::string& fileName) const;
    bool WriteGfa(const std::string& fileName) const;

    /// Adds the segment that starts at the node, its link lines and, depth
    /// first, the segments after it; false when the start was written before.
    bool AddGfaSegment(uint64_t start, IdSet& written, std::vector<std::string>& segments,
                       std::vector<std::string>& links) const;

    /// One line per read, "name id", in the read table's order.
    void PrintReadIds(std::ostream& out = std::cerr) const;

private:
    using Index = uint32_t;
    static constexpr Index kNone = ~Index{0};

    void CheckReadId(uint32_t readId) const;
    /// The index of the node under id, kNone when absent; throws when the
    /// node holds another k-mer value.
    Index CheckedIndex(uint64_t value, uint64_t id) const;
    /// KnockedId; also hands back the index of the node under the result
    /// when the search met it, so the caller need not look it up again.
    uint64_t Knock(const std::vector<Kmer>& kmers, uint64_t id, uint32_t readId, uint64_t index,
                   uint64_t steps, Index& found) const;
    /// The index of the node under id, inserting a node for the k-mer when
    /// there is none.
    Index FindOrInsert(const Kmer& kmer, uint64_t id);
    Index IndexOf(uint64_t id) const;
    /// The unbranched walk as node indices.
    std::vector<Index> WalkIndices(Index start) const;
    template <typename KmerAt>
    static std::string Spell(size_t length, KmerAt kmerAt);
    void RebuildIndex();

    NodeList nodes_;
    tsl::robin_map<uint64_t, Index, IdHash> index_;
    uint8_t kmerSize_;  // k of every k-mer added; kept for the record
    uint64_t numReads_;
    ReadIdMap readNameToId_;
    tsl::robin_map<uint32_t, std::string> readIdToName_;
};

}  // namespace Tessel
}  // namespace Nuvora
