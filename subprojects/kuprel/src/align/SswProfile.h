#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "align/LocalAlignConfig.h"

struct _profile;  // the striped Smith-Waterman library's query profile

namespace Nuvora {
namespace Align {
namespace internal {

/// Base codes of the striped Smith-Waterman library: A, C, G, T in either
/// case give 0 to 3, every other byte 4 (N).
std::vector<int8_t> TranslateBases(const std::string& seq);

/// The library's best local alignment. Without a path only the score and the
/// end positions are known.
struct SswAlignment {
    uint16_t score = 0;
    int32_t targetBegin = 0;
    int32_t targetEnd = 0;
    int32_t queryBegin = 0;
    int32_t queryEnd = 0;
    /// Operations M, I and D in the packed BAM form.
    std::vector<uint32_t> cigar;
};

/// A query prepared once for alignment against any number of targets, with
/// the library's default matrix over A, C, G, T and N: the match score for
/// two equal bases of A, C, G, T, minus the mismatch penalty for every other
/// pair, N included.
class SswProfile {
public:
    SswProfile(const std::string& query, const LocalAlignConfig& config);
    ~SswProfile();
    SswProfile(const SswProfile&) = delete;
    SswProfile& operator=(const SswProfile&) = delete;

    const std::vector<int8_t>& QueryCodes() const { return codes_; }

    /// Aligns against the target's codes, with begin positions and CIGAR only
    /// when asked for. Score 0 when the query or the target is empty.
    SswAlignment Align(const std::vector<int8_t>& target, bool withPath) const;

private:
    std::vector<int8_t> codes_;
    std::array<int8_t, 25> matrix_;
    LocalAlignConfig config_;
    _profile* profile_ = nullptr;
};

}  // namespace internal
}  // namespace Align
}  // namespace Nuvora
