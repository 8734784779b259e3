/*
 * Implements FastqSequence, which adds quality values to FastaSequence: one constructor parses
 * FASTQ quality text, the other takes values already parsed, and AverageBaseQuality reduces them
 * to a mean.
 */
#include "rellix/fastx/FastqSequence.h"

#include <stdexcept>

namespace Nuvora {
namespace BAM {

FastqSequence::FastqSequence(std::string name, std::string bases, const std::string& fastqQualities)
    : FastaSequence{std::move(name), std::move(bases)},
      qualities_{Data::QualityValues::FromFastq(fastqQualities)}
{
}

FastqSequence::FastqSequence(std::string name, std::string bases, Data::QualityValues qualities)
    : FastaSequence{std::move(name), std::move(bases)}, qualities_{std::move(qualities)}
{
}

FastqSequence& FastqSequence::Qualities(Data::QualityValues qualities)
{
    qualities_ = std::move(qualities);
    return *this;
}

float FastqSequence::AverageBaseQuality() const
{
    // An empty list would make the mean 0/0, so the method throws instead.
    if (qualities_.empty()) {
        throw std::runtime_error{
            "[rellix] FASTQ sequence ERROR: cannot calculate average base quality from empty "
            "sequence"};
    }
    float sum = 0.0f;
    for (const Data::QualityValue value : qualities_)
        sum += static_cast<float>(static_cast<uint8_t>(value));
    return sum / static_cast<float>(qualities_.size());
}

}  // namespace BAM
}  // namespace Nuvora
