#include "align/LocalAlign.h"

#include <ssw.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace Nuvora {
namespace Align {
namespace {

// The library's core interface is driven directly rather than through its
// C++ aligner: the aligner passes the query length as the mask length of the
// suboptimal search, and for queries under 15 bases the library then writes
// a line of its own to standard error. The suboptimal result is never used,
// so the mask length is raised to that minimum; the best alignment is the
// same. The core interface reports aligned runs as "M", so the "=" and "X"
// runs and the soft clips are made here, as the aligner would make them.
constexpr int32_t MinMaskLength = 15;
constexpr int32_t AlphabetSize = 5;  // A, C, G, T, N
constexpr uint8_t ReportBeginAndCigar = 0x0F;
constexpr uint16_t ScoreFilter = 0;
constexpr int32_t DistanceFilter = 32767;
constexpr int8_t ScoreSizeEitherWidth = 2;

std::vector<int8_t> Translate(const std::string& seq)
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

std::array<int8_t, AlphabetSize * AlphabetSize> ScoreMatrix(const LocalAlignConfig& config)
{
    std::array<int8_t, AlphabetSize * AlphabetSize> matrix;
    for (int32_t i = 0; i < AlphabetSize; ++i) {
        for (int32_t j = 0; j < AlphabetSize; ++j) {
            const bool match = i == j && i < AlphabetSize - 1;
            matrix[i * AlphabetSize + j] = match ? static_cast<int8_t>(config.matchScore)
                                                 : static_cast<int8_t>(-config.mismatchPenalty);
        }
    }
    return matrix;
}

struct ProfileDeleter {
    void operator()(s_profile* profile) const { init_destroy(profile); }
};
struct AlignDeleter {
    void operator()(s_align* result) const { align_destroy(result); }
};

enum CigarCode : uint32_t { Ins = 1, Del = 2, SoftClip = 4, Equal = 7, Diff = 8 };

void AppendOp(LocalAlignment& alignment, const uint32_t length, const uint32_t code)
{
    static constexpr char Letters[] = "MIDNSHP=X";
    if (length == 0) return;
    alignment.cigar.push_back(length << 4 | code);
    alignment.cigarText += std::to_string(length);
    alignment.cigarText += Letters[code];
}

/// The library reports aligned runs as "M". Splits them into runs of equal
/// and different base codes, counts mismatches, insertions and deletions,
/// and soft-clips the unaligned query ends.
void AddCigar(const s_align& result, const std::vector<int8_t>& target,
              const std::vector<int8_t>& query, LocalAlignment& alignment)
{
    int32_t t = result.ref_begin1;
    int32_t q = result.read_begin1;
    AppendOp(alignment, q, SoftClip);
    for (int32_t i = 0; i < result.cigarLen; ++i) {
        const uint32_t length = cigar_int_to_len(result.cigar[i]);
        switch (cigar_int_to_op(result.cigar[i])) {
            case 'M': {
                uint32_t run = 0;
                bool runEqual = true;
                for (uint32_t k = 0; k < length; ++k, ++t, ++q) {
                    const bool equal = target[t] == query[q];
                    if (run > 0 && equal != runEqual) {
                        AppendOp(alignment, run, runEqual ? Equal : Diff);
                        run = 0;
                    }
                    runEqual = equal;
                    ++run;
                    if (!equal) ++alignment.mismatches;
                }
                AppendOp(alignment, run, runEqual ? Equal : Diff);
                break;
            }
            case 'I':
                AppendOp(alignment, length, Ins);
                alignment.mismatches += length;
                q += length;
                break;
            case 'D':
                AppendOp(alignment, length, Del);
                alignment.mismatches += length;
                t += length;
                break;
            default:
                break;  // the core aligner writes only M, I and D
        }
    }
    AppendOp(alignment, static_cast<int32_t>(query.size()) - q, SoftClip);
}

/// A target translated once for any number of queries.
class Target {
public:
    Target(const std::string& target, const LocalAlignConfig& config)
        : codes_{Translate(target)}, matrix_{ScoreMatrix(config)}, config_{config}
    {
    }

    LocalAlignment Align(const std::string& query) const
    {
        if (codes_.empty() || query.empty()) return {};
        const std::vector<int8_t> queryCodes = Translate(query);
        const auto queryLength = static_cast<int32_t>(queryCodes.size());
        const std::unique_ptr<s_profile, ProfileDeleter> profile{ssw_init(
            queryCodes.data(), queryLength, matrix_.data(), AlphabetSize, ScoreSizeEitherWidth)};
        const std::unique_ptr<s_align, AlignDeleter> result{
            ssw_align(profile.get(), codes_.data(), static_cast<int32_t>(codes_.size()),
                      config_.gapOpenPenalty, config_.gapExtendPenalty, ReportBeginAndCigar,
                      ScoreFilter, DistanceFilter, std::max(queryLength, MinMaskLength))};
        // Without a positive score there is no alignment, and the library's
        // positions and CIGAR then describe nothing.
        if (!result || result->score1 == 0 || result->cigar == nullptr) return {};

        LocalAlignment alignment;
        alignment.targetBegin = result->ref_begin1;
        alignment.targetEnd = result->ref_end1;
        alignment.queryBegin = result->read_begin1;
        alignment.queryEnd = result->read_end1;
        alignment.score = result->score1;
        AddCigar(*result, codes_, queryCodes, alignment);
        return alignment;
    }

private:
    std::vector<int8_t> codes_;
    std::array<int8_t, AlphabetSize * AlphabetSize> matrix_;
    LocalAlignConfig config_;
};

}  // namespace

LocalAlignment LocalAlign(const std::string& target, const std::string& query,
                          const LocalAlignConfig& config)
{
    return Target{target, config}.Align(query);
}

std::vector<LocalAlignment> LocalAlign(const std::string& target,
                                       const std::vector<std::string>& queries,
                                       const LocalAlignConfig& config)
{
    const Target translated{target, config};
    std::vector<LocalAlignment> alignments;
    alignments.reserve(queries.size());
    for (const std::string& query : queries) {
        alignments.push_back(translated.Align(query));
    }
    return alignments;
}

}  // namespace Align
}  // namespace Nuvora
