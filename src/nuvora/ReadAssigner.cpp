/*
 * Assigns each read to a guide by counting how many of its k-mers occur in the guide k-mer map and
 * ranking the guides by those hits. AssignReadToGuide first rebuilds the guide number-to-name
 * table from GuideInfo and checks the read file paths. It then streams every read of every file
 * through one ReadAssigner, whose k-mer, compression and hit buffers are reused from read to read.
 * Finally it sorts the assigned reads.
 */
#include "nuvora/ReadAssigner.h"

#include <algorithm>
#include <stdexcept>

#include "logging/LogMessage.h"
#include "nuvora/InputLists.h"
#include "nuvora/LocusNames.h"
#include "nuvora/SequenceFiles.h"

namespace Nuvora {
namespace Selvo {

// hits_ is sized from names_ after `names` has been moved in. This is correct only because names_
// is declared before hits_; reordering those members would size the table from an empty vector.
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
    // `sequence` points either at the caller's bases or at the reused compressed copy; its length
    // is the one reported.
    const std::string* sequence = &bases;
    if (noHpc_) {
        compressed_ = bases;
        Tessel::KmerParser::CompressHomopolymers(compressed_);
        sequence = &compressed_;
    }

    // The hit table is reset for each read, so counts never carry over from the previous read.
    hits_.Reset();
    // A read shorter than k yields no k-mers and therefore no hits, so it is skipped below.
    if (sequence->size() >= parser_.KmerSize()) {
        kmers_.clear();
        parser_.Parse(*sequence, kmers_);
        const auto& unique = guides_.kmerToGuide;
        for (const auto& kmer : kmers_) {
            const auto found = unique.find(kmer.CanonicalValue());
            if (found != unique.end()) hits_.Add(found->second);
        }
    }

    // Rank is asked only when some guide was hit; otherwise a default ranking is used.
    const auto rank = hits_.Size() > 0 ? hits_.Rank() : HitTable::Ranking{};
    if (hits_.Size() == 0 || hits_.Count(rank.best) == 0) {
        NUVORA_LOG_WARN << name << " has no guide hits, skipping read.";
        return std::nullopt;
    }

    // With exactly one guide hit there is no runner-up, so the second guide is "NA" with 0 hits.
    const bool single = hits_.Size() == 1;
    ReadInfo read;
    read.name = name;
    // The best guide is reported by its group name, while the second guide keeps its full name.
    read.guide = GroupName(names_[rank.best]);
    read.readFile = readFile;
    read.secondGuide = single ? "NA" : names_[rank.second];
    read.totalHits = hits_.Total();
    read.bestHits = hits_.Count(rank.best);
    read.secondHits = single ? 0 : hits_.Count(rank.second);
    // bestShare is best / (best + second): 30 and 10 hits give 0.75, and a single guide gives 1.0.
    read.bestShare = static_cast<double>(read.bestHits) / (read.secondHits + read.bestHits);
    read.length = static_cast<uint32_t>(sequence->size());
    // Rounds to the nearest hundred, with halves rounding up: 149 gives 100, 150 gives 200, and
    // 1049 gives 1000.
    read.roundedLength = (static_cast<int32_t>(read.length) + 50) / 100 * 100;
    return read;
}

std::vector<ReadInfo> AssignReadToGuide(const GuideInfo& guides, const std::string& readInput,
                                        bool noHpc, uint8_t kmerSize)
{
    // One slot per guide name. A guide number outside 1..size leaves its slot empty instead of
    // writing out of range.
    std::vector<std::string> names(guides.nameToGuide.size());
    for (const auto& [name, guide] : guides.nameToGuide) {
        NUVORA_LOG_DEBUG << "Guide idx: " << guide << " Guide name: " << name;
        const auto slot = static_cast<size_t>(guide) - 1;
        if (guide >= 1 && slot < names.size()) names[slot] = name;
    }
    ReadAssigner assign{guides, std::move(names), noHpc, kmerSize};
    NUVORA_LOG_DEBUG << "Assigning reads to guides.\n";

    // Every path is checked before any file is read, so a bad path fails before any assignment
    // work is done.
    const auto files = ExpandInputFiles(readInput);
    for (const auto& file : files) {
        if (file.find(' ') != std::string::npos) {
            throw std::runtime_error("Read file path contains a blank: \"" + file +
                                     "\"; the read information table cannot hold it.");
        }
    }

    std::vector<ReadInfo> reads;
    for (const auto& file : files) {
        ForEachSequence(file, [&](const std::string& name, const std::string& bases) {
            if (auto read = assign(name, bases, file)) reads.push_back(std::move(*read));
        });
    }

    // Sorts by group name, then by bestShare from highest down. std::sort is not stable, so reads
    // that tie on both keys come out in no fixed order.
    std::sort(reads.begin(), reads.end(), [](const ReadInfo& a, const ReadInfo& b) {
        if (a.guide != b.guide) return a.guide < b.guide;
        return a.bestShare > b.bestShare;
    });
    return reads;
}

}  // namespace Selvo
}  // namespace Nuvora
