#include "align/SswProfile.h"

#include <ssw.h>

#include <algorithm>
#include <memory>
#include <new>

namespace Nuvora {
namespace Align {
namespace internal {
namespace {

// The library's C++ aligner passes the query length as the mask length of
// the suboptimal search, and for queries under 15 bases the library then
// writes a line of its own to standard error. The suboptimal result is never
// used, so the mask length is raised to that minimum here; the best
// alignment does not depend on it.
constexpr int32_t MinMaskLength = 15;
constexpr int32_t AlphabetSize = 5;  // A, C, G, T, N
constexpr uint8_t ScoreOnly = 0x00;
constexpr uint8_t ReportBeginAndCigar = 0x0F;
constexpr uint16_t ScoreFilter = 0;
constexpr int32_t DistanceFilter = 32767;
constexpr int8_t ScoreSizeEitherWidth = 2;  // 8-bit scores, 16-bit on overflow

struct ResultDeleter {
    void operator()(s_align* result) const { align_destroy(result); }
};

}  // namespace

std::vector<int8_t> TranslateBases(const std::string& seq)
{
    std::vector<int8_t> codes(seq.size());
    std::transform(seq.begin(), seq.end(), codes.begin(), [](const char base) -> int8_t {
        switch (base) {
            case 'A':
            case 'a':
                return 0;
            case 'C':
            case 'c':
                return 1;
            case 'G':
            case 'g':
                return 2;
            case 'T':
            case 't':
                return 3;
            default:
                return 4;
        }
    });
    return codes;
}

SswProfile::SswProfile(const std::string& query, const LocalAlignConfig& config)
    : codes_{TranslateBases(query)}, config_{config}
{
    for (int32_t i = 0; i < AlphabetSize; ++i) {
        for (int32_t j = 0; j < AlphabetSize; ++j) {
            const bool match = i == j && i < AlphabetSize - 1;
            matrix_[i * AlphabetSize + j] = match ? static_cast<int8_t>(config.matchScore)
                                                  : static_cast<int8_t>(-config.mismatchPenalty);
        }
    }
    if (codes_.empty()) return;  // the library refuses an empty query
    profile_ = ssw_init(codes_.data(), static_cast<int32_t>(codes_.size()), matrix_.data(),
                        AlphabetSize, ScoreSizeEitherWidth);
    if (profile_ == nullptr) throw std::bad_alloc{};
}

SswProfile::~SswProfile()
{
    if (profile_ != nullptr) init_destroy(profile_);
}

SswAlignment SswProfile::Align(const std::vector<int8_t>& target, const bool withPath) const
{
    if (profile_ == nullptr || target.empty()) return {};
    const auto queryLength = static_cast<int32_t>(codes_.size());
    const std::unique_ptr<s_align, ResultDeleter> result{ssw_align(
        profile_, target.data(), static_cast<int32_t>(target.size()), config_.gapOpenPenalty,
        config_.gapExtendPenalty, withPath ? ReportBeginAndCigar : ScoreOnly, ScoreFilter,
        DistanceFilter, std::max(queryLength, MinMaskLength))};
    if (!result) return {};

    SswAlignment alignment;
    alignment.score = result->score1;
    alignment.targetBegin = result->ref_begin1;
    alignment.targetEnd = result->ref_end1;
    alignment.queryBegin = result->read_begin1;
    alignment.queryEnd = result->read_end1;
    if (result->cigar != nullptr) {
        alignment.cigar.assign(result->cigar, result->cigar + result->cigarLen);
    }
    return alignment;
}

}  // namespace internal
}  // namespace Align
}  // namespace Nuvora
