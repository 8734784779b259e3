#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nuvora/ClusterModel.h"
#include "nuvora/GuideInfo.h"
#include "nuvora/HitTable.h"
#include "tessel/Kmer.h"
#include "tessel/KmerParser.h"

namespace Nuvora {
namespace Selvo {

/// Assigns one read after another to the guide whose unique k-mers it
/// carries most often. Its buffers are reused from read to read.
class ReadAssigner {
public:
    /// `names` holds the name of guide number g in slot g - 1. With noHpc the
    /// reads are homopolymer-compressed as the guides were.
    ReadAssigner(const GuideInfo& guides, std::vector<std::string> names, bool noHpc,
                 uint8_t kmerSize);

    /// The assigned read, or nothing (with a WARN line) when no unique guide
    /// k-mer occurs in it, a read shorter than k included.
    std::optional<ReadInfo> operator()(const std::string& name, const std::string& bases,
                                       const std::string& readFile);

private:
    const GuideInfo& guides_;
    std::vector<std::string> names_;
    bool noHpc_;
    Tessel::KmerParser parser_;
    HitTable hits_;
    std::vector<Tessel::Kmer> kmers_;
    std::string compressed_;
};

/// Assigns every read of the read input (a sequence file or a FOFN) and
/// returns the assigned reads ordered by guide group, then by best share,
/// highest first. Read file paths may not contain a blank: the read
/// information table separates its fields by blanks.
std::vector<ReadInfo> AssignReadToGuide(const GuideInfo& guides, const std::string& readInput,
                                        bool noHpc, uint8_t kmerSize);

}  // namespace Selvo
}  // namespace Nuvora
