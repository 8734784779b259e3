/*
 * Keeps one query's prepared profile so that Score can be called for many targets. Each call
 * translates the target and asks only for the score, with no positions or CIGAR.
 */
#include "align/LocalAlignScorer.h"

#include "align/SswProfile.h"

namespace Nuvora {
namespace Align {

LocalAlignScorer::LocalAlignScorer(const std::string& query, const LocalAlignConfig& config)
    : profile_{std::make_unique<internal::SswProfile>(query, config)}
{
}

// Defined here, where SswProfile is a complete type, because unique_ptr needs the full type to
// delete it.
LocalAlignScorer::~LocalAlignScorer() = default;
LocalAlignScorer::LocalAlignScorer(LocalAlignScorer&&) noexcept = default;
LocalAlignScorer& LocalAlignScorer::operator=(LocalAlignScorer&&) noexcept = default;

uint16_t LocalAlignScorer::Score(const std::string& target) const
{
    return profile_->Align(internal::TranslateBases(target), false).score;
}

}  // namespace Align
}  // namespace Nuvora
