/*
 * Implements the node's read set and edge-bit arithmetic: read ids are 1-based, checked against
 * the bitset's size, then stored one bit lower. Edge counts are popcounts of the low nibble
 * (prepend bits) and high nibble (append bits), and a neighbour is rebuilt by shifting one base
 * into the k-mer.
 */
#include "tessel/DBGraphNode.h"

#include <bit>
#include <sstream>
#include <stdexcept>

namespace Nuvora {
namespace Tessel {

DBGraphNode::DBGraphNode(const Kmer& kmer, int edges, uint32_t numReads)
    : kmer_{kmer}, edges_{static_cast<uint8_t>(edges)}, reads_(numReads)
{
}

void DBGraphNode::CheckReadId(int64_t readId, uint64_t numReads)
{
    if (readId < 1 || static_cast<uint64_t>(readId) > numReads) {
        std::ostringstream msg;
        msg << "[tessel] DBGraph ERROR: read id " << readId << " is outside [1, " << numReads
            << "].";
        throw std::out_of_range{msg.str()};
    }
}

void DBGraphNode::SetRead(uint32_t readId)
{
    CheckReadId(readId, reads_.size());
    // Read id 70 sets bit 69; FirstReadId adds the one back.
    reads_.set(readId - 1);
}

uint32_t DBGraphNode::FirstReadId() const
{
    const size_t first = reads_.find_first();
    // No read held gives npos, reported as 0, which no valid id uses.
    return first == reads_.npos ? 0 : static_cast<uint32_t>(first + 1);
}

int DBGraphNode::NumEdges() const
{
    return std::popcount(edges_);
}

int DBGraphNode::NumPrependEdges() const
{
    return std::popcount(static_cast<uint8_t>(edges_ & 0x0F));
}

int DBGraphNode::NumAppendEdges() const
{
    return std::popcount(static_cast<uint8_t>(edges_ >> 4));
}

Kmer DBGraphNode::Neighbour(int bit) const
{
    Kmer neighbour = kmer_;
    // Bit 6 gives base 2, appended since 6 >= 4.
    const auto base = static_cast<uint8_t>(bit & 3);
    if (bit >= 4) {
        neighbour.PushBack(base);
    } else {
        neighbour.PushFront(base);
    }
    return neighbour;
}

}  // namespace Tessel
}  // namespace Nuvora
