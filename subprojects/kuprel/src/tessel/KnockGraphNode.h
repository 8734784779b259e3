#pragma once

#include <cstdint>

#include <boost/dynamic_bitset.hpp>

#include "tessel/Kmer.h"
#include "tessel/LinkSet.h"

namespace Nuvora {
namespace Tessel {

/// One node of a knock graph: its id, the k-mer as it stood in the read that
/// created it (strand and size kept), the set of reads that pass through it
/// (read id r is bit r - 1) and the ids of the nodes that reads entered right
/// after it (successors) and left right before it (predecessors). A plain
/// copyable value: walks hand out copies.
class KnockGraphNode {
public:
    using ReadSet = boost::dynamic_bitset<uint64_t>;

    KnockGraphNode(const Kmer& kmer, uint64_t numReads, uint64_t id);
    KnockGraphNode(const KnockGraphNode&) = default;
    KnockGraphNode& operator=(const KnockGraphNode&) = default;
    // The read set's move only hands over its buffer; saying so lets the
    // graph's node vector move nodes instead of copying them as it grows.
    KnockGraphNode(KnockGraphNode&&) noexcept = default;
    KnockGraphNode& operator=(KnockGraphNode&&) noexcept = default;

    uint64_t Id() const noexcept { return id_; }
    Kmer GetKmer() const noexcept { return kmer_; }
    uint64_t KmerValue() const noexcept { return kmer_.value; }

    /// Read ids run from 1 to the read set's width; others throw
    /// std::out_of_range.
    bool HasRead(uint32_t readId) const;
    void SetRead(uint32_t readId);
    const ReadSet& Reads() const noexcept { return reads_; }
    uint64_t ReadCount() const noexcept { return reads_.count(); }
    /// Lowest read id held, 0 when none.
    uint32_t FirstReadId() const noexcept;

    size_t NumSuccessors() const noexcept { return successors_.size(); }
    size_t NumPredecessors() const noexcept { return predecessors_.size(); }
    void AddSuccessor(uint64_t id) { successors_.Insert(id); }
    void AddPredecessor(uint64_t id) { predecessors_.Insert(id); }
    const LinkSet& Successors() const noexcept { return successors_; }
    const LinkSet& Predecessors() const noexcept { return predecessors_; }

private:
    friend class KnockGraph;

    /// Refuses a read id outside 1 to the read set's width.
    void CheckReadId(uint32_t readId) const;

    uint64_t id_;
    Kmer kmer_;
    ReadSet reads_;
    LinkSet successors_;
    LinkSet predecessors_;
};

}  // namespace Tessel
}  // namespace Nuvora
