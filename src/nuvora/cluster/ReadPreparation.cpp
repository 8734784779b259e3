/*
 * Prepares reads by one set of rules for both phases. FetchRead pulls a whole record from an
 * indexed FASTQ and takes its mean quality. HasMinQv and LowQvWarning decide and report a
 * low-quality skip, and TrimAndOrient cuts the ends, then turns a reverse read into graph
 * orientation. LengthRanks and ModeRoundedLength both start from CountRoundedLengths and differ
 * only in their tie rule.
 */
#include "nuvora/cluster/ReadPreparation.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "nuvora/cluster/ReverseComplement.h"

namespace Nuvora {
namespace Selvo {
namespace {

// Counts reads per rounded length; the map keeps the lengths ascending, which the tie rule of
// ModeRoundedLength relies on.
std::map<int32_t, int32_t> CountRoundedLengths(const ReadsByName& reads)
{
    std::map<int32_t, int32_t> counts;
    for (const auto& [name, read] : reads) ++counts[read.roundedLength];
    return counts;
}

}  // namespace

PreparedRead FetchRead(BAM::IndexedFastqReader& reader, const std::string& name)
{
    reader.CheckListed(name);
    const uint64_t length = reader.SequenceLength(name);
    // The end is the record's length capped at the largest int32_t, so a longer record is fetched
    // only up to that cap.
    const auto end = static_cast<int32_t>(
        std::min<uint64_t>(length, static_cast<uint64_t>(std::numeric_limits<int32_t>::max())));
    auto [bases, qualities] = reader.Subsequence(name, 0, end);
    // The mean is taken over every quality of the untrimmed record, before TrimAndOrient runs.
    return {std::move(bases), qualities.Fastq(), MeanQv(qualities)};
}

float MeanQv(const Data::QualityValues& qualities)
{
    float sum = 0.0f;
    for (const auto qv : qualities) sum += static_cast<float>(static_cast<uint8_t>(qv));
    return sum / static_cast<float>(qualities.size());
}

bool HasMinQv(const float meanQv, const float minReadQv)
{
    return meanQv >= minReadQv;
}

std::string LowQvWarning(const std::string& name, const float meanQv, const float minReadQv)
{
    std::ostringstream text;
    text << "read: " << name << " QV: " << meanQv << " skipped < Q" << minReadQv << ".";
    return text.str();
}

void TrimEnds(std::string& text, const int32_t trimEnds)
{
    if (trimEnds < 0) throw std::out_of_range{"trim-ends must not be negative"};
    const auto trim = static_cast<size_t>(trimEnds);
    // Example: 41 bases with trimEnds 20 keep substr(20, 1), a single base; 40 bases fail the
    // strict test and stay whole.
    if (text.size() > 2 * trim) text = text.substr(trim, text.size() - 2 * trim);
}

void TrimAndOrient(PreparedRead& read, const int32_t trimEnds, const bool reverse)
{
    TrimEnds(read.bases, trimEnds);
    TrimEnds(read.quality, trimEnds);
    if (reverse) {
        ReverseComplement(read.bases);
        std::reverse(read.quality.begin(), read.quality.end());
    }
}

std::map<int32_t, int32_t> LengthRanks(const ReadsByName& reads)
{
    const auto counts = CountRoundedLengths(reads);
    std::vector<std::pair<int32_t, int32_t>> order(counts.begin(), counts.end());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        // Higher count first, then the longer length: counts {900:1, 1000:3, 1100:3} sort to 1100,
        // 1000, 900 and are ranked 0, 1 and 2.
        return a.second != b.second ? a.second > b.second : a.first > b.first;
    });
    std::map<int32_t, int32_t> ranks;
    for (size_t rank = 0; rank < order.size(); ++rank) {
        ranks[order[rank].first] = static_cast<int32_t>(rank);
    }
    return ranks;
}

int32_t ModeRoundedLength(const ReadsByName& reads)
{
    // With best starting at 0, an empty read map returns mode 0.
    int32_t mode = 0;
    int32_t best = 0;
    // Ascending lengths: only a strictly higher count replaces the shorter.
    for (const auto& [length, count] : CountRoundedLengths(reads)) {
        if (count > best) {
            best = count;
            mode = length;
        }
    }
    return mode;
}

}  // namespace Selvo
}  // namespace Nuvora
