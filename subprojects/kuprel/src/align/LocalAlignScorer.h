#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "align/LocalAlignConfig.h"

namespace Nuvora {
namespace Align {

namespace internal {
class SswProfile;
}

/// The best local alignment score of one query against any number of
/// targets: the score LocalAlign gives, without positions or CIGAR, and with
/// the query prepared only once. For searches that only rank targets.
class LocalAlignScorer {
public:
    LocalAlignScorer(const std::string& query, const LocalAlignConfig& config);
    ~LocalAlignScorer();
    LocalAlignScorer(LocalAlignScorer&&) noexcept;
    LocalAlignScorer& operator=(LocalAlignScorer&&) noexcept;

    /// 0 when the query or the target is empty.
    uint16_t Score(const std::string& target) const;

private:
    std::unique_ptr<internal::SswProfile> profile_;
};

}  // namespace Align
}  // namespace Nuvora
