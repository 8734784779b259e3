#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include <boost/dynamic_bitset.hpp>

#include "tessel/Kmer.h"

namespace Nuvora {
namespace Tessel {

/// One node of a de Bruijn graph: a canonical k-mer, eight edge bits that name
/// its neighbours by (k-1)-base overlap, and the set of reads holding it.
///
/// Edge bit b (0 to 3) names the canonical form of base b put in front of the
/// k-mer (its last base dropped); bit 4+b names the canonical form of base b
/// appended to it (its first base dropped). Base codes: A 0, C 1, G 2, T 3.
/// Neighbours are not stored: they are derived from the bits on demand.
class DBGraphNode {
    template <bool IsConst>
    class BasicNeighbourIterator;

public:
    /// Visits the neighbours named by the set edge bits, from bit 7 down to
    /// bit 0, yielding each neighbour's canonical k-mer (its strand flag set
    /// when the canonical form is the reverse complement).
    using NeighbourIterator = BasicNeighbourIterator<false>;
    using ConstNeighbourIterator = BasicNeighbourIterator<true>;

    template <typename Iterator>
    struct Range {
        Iterator first;
        Iterator last;
        Iterator begin() const { return first; }
        Iterator end() const { return last; }
    };

    /// A node for the k-mer with these edge bits and an empty read set of
    /// numReads bits (read ids 1 to numReads).
    DBGraphNode(const Kmer& kmer, int edges, uint32_t numReads);

    /// Adds read id (1-based). An id outside 1 to numReads throws
    /// std::out_of_range.
    void SetRead(uint32_t readId);
    /// Throws std::out_of_range unless 1 <= readId <= numReads.
    static void CheckReadId(int64_t readId, uint64_t numReads);

    /// The lowest read id held, 0 when the node holds none.
    uint32_t FirstReadId() const;
    size_t ReadCount() const { return reads_.count(); }
    const boost::dynamic_bitset<uint64_t>& Reads() const { return reads_; }

    const Kmer& GetKmer() const { return kmer_; }
    uint64_t KmerValue() const { return kmer_.value; }

    uint8_t Edges() const { return edges_; }
    void AddEdges(uint8_t bits) { edges_ |= bits; }
    void RemoveEdges(uint8_t bits) { edges_ &= static_cast<uint8_t>(~bits); }
    int NumEdges() const;
    /// Set bits among 0 to 3.
    int NumPrependEdges() const;
    /// Set bits among 4 to 7.
    int NumAppendEdges() const;

    /// The neighbour named by edge bit i, before canonicalisation: base i mod 4
    /// appended (bits 4 to 7) or prepended (bits 0 to 3) to this k-mer.
    Kmer Neighbour(int bit) const;

    Range<NeighbourIterator> Neighbours();
    Range<ConstNeighbourIterator> Neighbours() const;

private:
    Kmer kmer_;
    uint8_t edges_;
    boost::dynamic_bitset<uint64_t> reads_;
};

template <bool IsConst>
class DBGraphNode::BasicNeighbourIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Kmer;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<IsConst, const Kmer*, Kmer*>;
    using reference = std::conditional_t<IsConst, const Kmer&, Kmer&>;
    using NodePointer = std::conditional_t<IsConst, const DBGraphNode*, DBGraphNode*>;

    /// The end iterator: it refers to no node.
    BasicNeighbourIterator() = default;

    /// The first neighbour of node (the end when it has no edge bits).
    explicit BasicNeighbourIterator(NodePointer node) : node_{node}, bit_{8} { Advance(); }

    reference operator*() const { return current_; }
    pointer operator->() const { return &current_; }

    BasicNeighbourIterator& operator++()
    {
        Advance();
        return *this;
    }
    BasicNeighbourIterator operator++(int)
    {
        BasicNeighbourIterator before = *this;
        Advance();
        return before;
    }

    friend bool operator==(const BasicNeighbourIterator& a, const BasicNeighbourIterator& b)
    {
        return a.node_ == b.node_ && a.bit_ == b.bit_;
    }

private:
    /// Moves to the next lower set edge bit, or to the end.
    void Advance()
    {
        while (node_ != nullptr) {
            if (bit_ == 0) {
                node_ = nullptr;
                return;
            }
            --bit_;
            if ((node_->Edges() >> bit_) & 1) {
                current_ = node_->Neighbour(bit_).Canonical();
                return;
            }
        }
    }

    NodePointer node_ = nullptr;
    int bit_ = 0;
    mutable Kmer current_;
};

inline DBGraphNode::Range<DBGraphNode::NeighbourIterator> DBGraphNode::Neighbours()
{
    return {NeighbourIterator{this}, NeighbourIterator{}};
}

inline DBGraphNode::Range<DBGraphNode::ConstNeighbourIterator> DBGraphNode::Neighbours() const
{
    return {ConstNeighbourIterator{this}, ConstNeighbourIterator{}};
}

}  // namespace Tessel
}  // namespace Nuvora
