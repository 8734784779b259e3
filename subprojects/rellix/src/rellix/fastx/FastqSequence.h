#pragma once

#include <string>

#include "data/QualityValues.h"
#include "rellix/fastx/FastaSequence.h"

namespace Nuvora {
namespace BAM {

/// One FASTQ record: a name, its bases and one quality value per base.
class FastqSequence : public FastaSequence {
public:
    FastqSequence() = default;

    /// Trims name and bases like FastaSequence and parses the quality text
    /// with QualityValues::FromFastq. The quality count is not checked
    /// against the bases.
    FastqSequence(std::string name, std::string bases, const std::string& fastqQualities);
    FastqSequence(std::string name, std::string bases, Data::QualityValues qualities);

    const Data::QualityValues& Qualities() const { return qualities_; }
    FastqSequence& Qualities(Data::QualityValues qualities);

    /// Mean of the quality values; throws std::runtime_error when there are
    /// none.
    float AverageBaseQuality() const;

    friend bool operator==(const FastqSequence&, const FastqSequence&) = default;

private:
    Data::QualityValues qualities_;
};

}  // namespace BAM
}  // namespace Nuvora
