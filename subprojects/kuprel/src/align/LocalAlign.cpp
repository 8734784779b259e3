#include "align/LocalAlign.h"

#include "align/SswProfile.h"

namespace Nuvora {
namespace Align {
namespace {

enum CigarCode : uint32_t { AlignedRun = 0, Ins = 1, Del = 2, SoftClip = 4, Equal = 7, Diff = 8 };

void AppendOp(LocalAlignment& alignment, const uint32_t length, const uint32_t code)
{
    static constexpr char Letters[] = "MIDNSHP=X";
    if (length == 0) return;
    alignment.cigar.push_back(length << 4 | code);
    alignment.cigarText += std::to_string(length);
    alignment.cigarText += Letters[code];
}

/// The library reports aligned runs as "M" (its C++ aligner splits them, but
/// cannot be kept off standard error). Splits them into runs of equal and
/// different base codes, counts mismatches, insertions and deletions, and
/// soft-clips the unaligned query ends.
void AddCigar(const internal::SswAlignment& path, const std::vector<int8_t>& target,
              const std::vector<int8_t>& query, LocalAlignment& alignment)
{
    int32_t t = path.targetBegin;
    int32_t q = path.queryBegin;
    AppendOp(alignment, q, SoftClip);
    for (const uint32_t op : path.cigar) {
        const uint32_t length = op >> 4;
        switch (op & 0xF) {
            case AlignedRun: {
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
            case Ins:
                AppendOp(alignment, length, Ins);
                alignment.mismatches += length;
                q += length;
                break;
            case Del:
                AppendOp(alignment, length, Del);
                alignment.mismatches += length;
                t += length;
                break;
            default:
                break;  // the library's path holds only M, I and D
        }
    }
    AppendOp(alignment, static_cast<int32_t>(query.size()) - q, SoftClip);
}

LocalAlignment AlignOne(const std::vector<int8_t>& target, const std::string& query,
                        const LocalAlignConfig& config)
{
    const internal::SswProfile profile{query, config};
    const internal::SswAlignment path = profile.Align(target, true);
    // Without a positive score there is no alignment, and the library's
    // positions and CIGAR then describe nothing.
    if (path.score == 0 || path.cigar.empty()) return {};

    LocalAlignment alignment;
    alignment.targetBegin = path.targetBegin;
    alignment.targetEnd = path.targetEnd;
    alignment.queryBegin = path.queryBegin;
    alignment.queryEnd = path.queryEnd;
    alignment.score = path.score;
    AddCigar(path, target, profile.QueryCodes(), alignment);
    return alignment;
}

}  // namespace

LocalAlignment LocalAlign(const std::string& target, const std::string& query,
                          const LocalAlignConfig& config)
{
    return AlignOne(internal::TranslateBases(target), query, config);
}

std::vector<LocalAlignment> LocalAlign(const std::string& target,
                                       const std::vector<std::string>& queries,
                                       const LocalAlignConfig& config)
{
    const std::vector<int8_t> codes = internal::TranslateBases(target);
    std::vector<LocalAlignment> alignments;
    alignments.reserve(queries.size());
    for (const std::string& query : queries) alignments.push_back(AlignOne(codes, query, config));
    return alignments;
}

}  // namespace Align
}  // namespace Nuvora
