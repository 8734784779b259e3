#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tsl/robin_map.h>

#include "tessel/Bubble.h"
#include "tessel/DBGraphNode.h"
#include "tessel/Kmer.h"

namespace Nuvora {
namespace Tessel {

class Mers;

/// A de Bruijn graph over canonical k-mers: one node per canonical value (the
/// smaller of a k-mer's value and its reverse complement's), each with edge
/// bits naming its neighbours and the set of reads (sequences) holding it.
///
/// Built from the guide sequences, one read id per guide, it tells which
/// k-mers belong to exactly one guide: RemoveNodesByReadCount(1, true) keeps
/// only those, and each remaining node's FirstReadId is its guide.
///
/// Read ids run from 1 to numReads; an id outside that range is refused with
/// std::out_of_range. Looking up a value that is no node (a walk's start or a
/// neighbour met on the way, either value of Converges) throws
/// std::out_of_range "key not found". Node iteration order is the hash map's.
class DBGraph {
public:
    using NodeMap = tsl::robin_map<uint64_t, DBGraphNode>;

    /// An empty graph of k-mers of size kmerSize (1 to 32) whose nodes hold
    /// read sets of numReads bits (numReads >= 0); std::invalid_argument
    /// otherwise.
    DBGraph(int kmerSize, int numReads);

    /// Canonicalises the caller's k-mers in place, then adds them as read
    /// readId: missing nodes are created, the read is set on every node and
    /// consecutive k-mers are joined by edge bits.
    void AddRead(std::vector<Kmer>& kmers, int readId);

    /// Adds every forward hit of the set as a node holding readId, without
    /// edges. Returns -1 (set's k of 32 or more) or -2 (even k) with no change,
    /// else 1.
    int AddMers(const Mers& mers, int readId);

    size_t NumNodes() const { return nodes_.size(); }
    const NodeMap& Nodes() const { return nodes_; }

    /// Removes the nodes holding fewer than threshold reads (or, with
    /// removeAbove, more than threshold), then clears every edge bit that
    /// names a node no longer present.
    void RemoveNodesByReadCount(uint64_t threshold, bool removeAbove = false);

    /// Clears all edge bits, then removes the nodes holding fewer than
    /// threshold reads; edges are not rebuilt.
    void PruneNodes(uint64_t threshold);

    void ClearEdges();
    /// Sets the edge bits of every (k-1)-overlap present in the node set,
    /// whether or not a read joined the two k-mers. Bits are only set.
    void RebuildEdges();

    /// Sum over nodes of their set edge bits (each read-joined edge counts
    /// once from each end).
    size_t NumEdges() const;
    bool AllEdgesPresent() const;
    bool AllNodesHaveReads() const;

    /// One line per node on standard output: k-mer, edge counts, edge byte
    /// and read count.
    void PrintNodes() const;

    /// The graph as DOT text: nodes (red diamonds for those created from a
    /// reverse-complemented k-mer), then every edge from each of its ends.
    std::string ToDot() const;
    /// Replaces the file's contents by ToDot, all or nothing; a file that
    /// cannot be written is skipped without a report.
    void WriteDot(const std::string& fileName) const;

    /// The k-mers along the unbranched stretch from the start node: empty when
    /// the start has more than two edge bits, else the start followed by the
    /// neighbours (each at most two edge bits, never revisited) it leads to.
    std::vector<Kmer> WalkUnbranched(const Kmer& start) const;
    std::vector<Kmer> WalkUnbranched(uint64_t startValue) const;

    /// True when nodes a and b (a != b) share a neighbour; the first shared
    /// one in b's neighbour order is stored in meet.
    bool Converges(uint64_t a, uint64_t b, uint64_t& meet) const;

    /// Removes every unbranched stretch of at most maxLength k-mers that
    /// starts at a node with a single edge, then rebuilds all edges. Returns
    /// the number of tips removed.
    int RemoveTips(uint32_t maxLength);

    /// Two-branch bubbles: at each node with more than two edge bits, the
    /// first pair of its neighbours whose unbranched walks end next to a
    /// common node.
    std::vector<Bubble> FindBubbles() const;

    /// The edge bits that the consecutive canonical k-mers of one read give
    /// each other, one byte per k-mer.
    static std::vector<uint8_t> EdgeBits(const std::vector<Kmer>& kmers);
    /// The bit (as a one-bit mask, or 0) that receiver gets towards the k-mer
    /// before it in a read.
    static uint8_t PreviousEdgeBit(const Kmer& receiver, const Kmer& previous);
    /// The bit (as a one-bit mask, or 0) that receiver gets towards the k-mer
    /// after it in a read.
    static uint8_t NextEdgeBit(const Kmer& receiver, const Kmer& next);

private:
    const DBGraphNode& At(uint64_t value) const;
    DBGraphNode& FindOrInsert(const Kmer& canonical);
    void RemoveNodes(const std::vector<uint64_t>& values);
    /// Per read id, how many of the walk's nodes hold the read, as (id, count)
    /// pairs in the counting map's order.
    std::vector<std::pair<uint32_t, uint32_t>> CountReads(const std::vector<Kmer>& walk) const;
    /// Clears every edge bit whose neighbour is no node.
    void DropDanglingEdges();

    NodeMap nodes_;
    int kmerSize_;
    int numReads_;
};

}  // namespace Tessel
}  // namespace Nuvora
