/*
 * Gives checked access to a graph node's read set, whose width is fixed when the node is built:
 * read id r is bit r - 1, so valid ids run from 1 to numReads.
 */
#include "tessel/KnockGraphNode.h"

#include <stdexcept>
#include <string>

namespace Nuvora {
namespace Tessel {

// reads_(numReads) builds a bitset of numReads bits, all clear.
KnockGraphNode::KnockGraphNode(const Kmer& kmer, uint64_t numReads, uint64_t id)
    : id_{id}, kmer_{kmer}, reads_(numReads)
{
}

bool KnockGraphNode::HasRead(uint32_t readId) const
{
    CheckReadId(readId);
    return reads_.test(readId - 1);
}

void KnockGraphNode::SetRead(uint32_t readId)
{
    CheckReadId(readId);
    reads_.set(readId - 1);
}

uint32_t KnockGraphNode::FirstReadId() const noexcept
{
    const size_t first = reads_.find_first();
    // No read has id 0, so 0 marks an empty read set.
    return first == ReadSet::npos ? 0 : static_cast<uint32_t>(first + 1);
}

void KnockGraphNode::CheckReadId(uint32_t readId) const
{
    if (readId == 0 || readId > reads_.size()) {
        throw std::out_of_range{"[tessel] knock graph ERROR: read id " + std::to_string(readId) +
                                " outside 1.." + std::to_string(reads_.size())};
    }
}

}  // namespace Tessel
}  // namespace Nuvora
