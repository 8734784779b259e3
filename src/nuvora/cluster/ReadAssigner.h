#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nuvora/cluster/ClusterModel.h"
#include "nuvora/cluster/GuideInfo.h"
#include "nuvora/cluster/HitTable.h"
#include "nuvora/cluster/InputFiles.h"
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
    /// k-mer occurs in it or it is shorter than k (counted in TooShort).
    std::optional<ReadInfo> operator()(const std::string& name, const std::string& bases,
                                       const std::string& readFile);

    /// How many reads were skipped as shorter than k.
    uint64_t TooShort() const noexcept { return tooShort_; }

private:
    const GuideInfo& guides_;
    std::vector<std::string> names_;
    bool noHpc_;
    Tessel::KmerParser parser_;
    HitTable hits_;
    std::vector<Tessel::Kmer> kmers_;
    std::string compressed_;
    uint64_t tooShort_ = 0;
};

/// Assigns every read of the read input (a sequence file or a FOFN) and
/// returns the assigned reads ordered by guide group, then by best share,
/// highest first. Read file paths may not contain a blank: the read
/// information table separates its fields by blanks. A read name that occurs
/// twice in one file is refused. Read files that share a sample name, and
/// read files without reads, are named in WARN lines; the number of reads too
/// short for the k-mer size is logged at the end.
///
/// The read files are read side by side on numThreads workers, one task per
/// file. The result, the log lines (each file's together, files in list
/// order) and the error of a failed file (the first in list order) are those
/// of a run of one file after another.
std::vector<ReadInfo> AssignReadToGuide(const GuideInfo& guides, const InputFiles& readInput,
                                        bool noHpc, uint8_t kmerSize, uint64_t numThreads = 1);

}  // namespace Selvo
}  // namespace Nuvora
