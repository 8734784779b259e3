#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Nuvora {
namespace Tessel {

/// One two-branch bubble of a k-mer graph: reads part at a source node into
/// two branches that meet again at one node. The left branch starts at the
/// first of the source's two successors in its graph's order, the right
/// branch at the second.
///
/// A branch of n nodes spells k + n - 1 bases: its first node's k-mer, whose
/// first k - 1 bases overlap the source node, and one base per further node.
struct Bubble {
    /// (read id, number of the branch's nodes that hold the read); every read
    /// held by a node of the branch stands once, in no particular order.
    using ReadCounts = std::vector<std::pair<uint32_t, uint32_t>>;

    std::string leftSequence;
    std::string rightSequence;
    int32_t leftNodeCount = 0;
    int32_t rightNodeCount = 0;
    ReadCounts leftReads;
    ReadCounts rightReads;
};

}  // namespace Tessel
}  // namespace Nuvora
