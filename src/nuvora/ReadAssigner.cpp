#include "nuvora/ReadAssigner.h"

#include <algorithm>
#include <stdexcept>

#include "logging/LogMessage.h"
#include "nuvora/InputLists.h"
#include "nuvora/LocusNames.h"

namespace Nuvora {
namespace Selvo {

ReadAssigner::ReadAssigner(const GuideInfo& guides, std::vector<std::string> names, bool noHpc,
                           uint8_t kmerSize)
    : guides_{guides},
      names_{std::move(names)},
      noHpc_{noHpc},
      parser_{kmerSize},
      hits_{names_.size()}
{
}

std::optional<ReadInfo> ReadAssigner::operator()(const std::string& name, const std::string& bases,
                                                 const std::string& readFile)
{
    const std::string* sequence = &bases;
    if (noHpc_) {
        compressed_ = bases;
        Tessel::KmerParser::CompressHomopolymers(compressed_);
        sequence = &compressed_;
    }

    hits_.Reset();
    if (sequence->size() >= parser_.KmerSize()) {
        kmers_.clear();
        parser_.Parse(*sequence, kmers_);
        const auto& unique = guides_.kmerToGuide;
        for (const auto& kmer : kmers_) {
            const auto found = unique.find(kmer.CanonicalValue());
            if (found != unique.end()) hits_.Add(found->second);
        }
    }

    const auto rank = hits_.Size() > 0 ? hits_.Rank() : HitTable::Ranking{};
    if (hits_.Size() == 0 || hits_.Count(rank.best) == 0) {
        NUVORA_LOG_WARN << name << " has no guide hits, skipping read.";
        return std::nullopt;
    }

    const bool single = hits_.Size() == 1;
    ReadInfo read;
    read.name = name;
    read.guide = GroupName(names_[rank.best]);
    read.readFile = readFile;
    read.secondGuide = single ? "NA" : names_[rank.second];
    read.totalHits = hits_.Total();
    read.bestHits = hits_.Count(rank.best);
    read.secondHits = single ? 0 : hits_.Count(rank.second);
    read.bestShare = static_cast<double>(read.bestHits) / (read.secondHits + read.bestHits);
    read.length = static_cast<uint32_t>(sequence->size());
    read.roundedLength = (static_cast<int32_t>(read.length) + 50) / 100 * 100;
    return read;
}

}  // namespace Selvo
}  // namespace Nuvora
