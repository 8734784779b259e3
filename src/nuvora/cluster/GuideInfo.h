#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <tsl/robin_map.h>

#include "nuvora/cluster/InputFiles.h"
#include "tessel/Kmer.h"

namespace Nuvora {
namespace Tessel {
class DBGraph;
}

namespace Selvo {

/// Spreads packed k-mer values over the hash table. Their low bits are the
/// last bases, which are far from uniform (homopolymer-compressed sequence
/// never repeats a base), so the identity hash would cluster them.
struct KmerValueHash {
    size_t operator()(uint64_t value) const noexcept { return Tessel::Hash64(value); }
};

/// Packed canonical k-mer value to a guide number.
using KmerToGuideMap = tsl::robin_map<uint64_t, int32_t, KmerValueHash>;

/// The guide loci of a run: every guide record by name with its number, and
/// the canonical k-mers that occur in exactly one guide record.
///
/// Guide numbers start at 1 and follow reading order (list order of the
/// guide files, record order within a file). They number records, not
/// groups: two records of one guide group are two guides.
struct GuideInfo {
    std::unordered_map<std::string, int32_t> nameToGuide;
    /// Packed canonical k-mer value to the number of the one guide holding it.
    /// Every k-mer of every read is looked up here.
    KmerToGuideMap kmerToGuide;
};

/// Reads the guides named by the guide input (a sequence file or a FOFN) and
/// keeps the k-mers unique to one guide record. With noHpc the guides are
/// homopolymer-compressed first, exactly as reads are at assignment. The
/// k-mers kept are those GraphProcessing leaves in a graph filtered with
/// (1, true), but the table is built directly: memory grows with the guides'
/// k-mers, not with k-mers times guides.
GuideInfo GetGuideInfo(const InputFiles& guideInput, uint8_t kmerSize, bool noHpc);

/// Adds every guide record to the graph as read number g (1, 2, ... in
/// reading order), then removes nodes by read count (threshold, removeAbove).
/// Returns the record names with their numbers. Two records of one name are
/// refused: reads could not tell their guides apart.
std::unordered_map<std::string, int32_t> GraphProcessing(const InputFiles& guideInput,
                                                         Tessel::DBGraph& graph, bool noHpc,
                                                         uint8_t kmerSize, uint64_t threshold,
                                                         bool removeAbove);

/// Number of guide records as the FAI indexes of the guide files list them.
int32_t CountGuideSequences(const InputFiles& guideInput);

}  // namespace Selvo
}  // namespace Nuvora
