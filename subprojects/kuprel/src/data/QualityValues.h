#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "data/QualityValue.h"

namespace Nuvora {
namespace Data {

/// The base qualities of a read, one per base in read order.
///
/// Built from raw bytes (a vector or an iterator range), every value above
/// 93 becomes 93.
class QualityValues : public std::vector<QualityValue> {
public:
    using std::vector<QualityValue>::vector;
    QualityValues() = default;
    QualityValues(const std::vector<uint8_t>& values);

    /// One character per value, '!' to '~'.
    std::string Fastq() const;

    /// Parses FASTQ quality text after trimming white space at both ends;
    /// every character below '!' or above '~' gives 93. Never fails.
    static QualityValues FromFastq(const std::string& text);
};

/// Equal when the FASTQ text parses to the same values.
bool operator==(const QualityValues& qvs, const std::string& fastq);
inline bool operator!=(const QualityValues& qvs, const std::string& fastq)
{
    return !(qvs == fastq);
}

/// Writes "QualityValues(Fastq=<text>)".
std::ostream& operator<<(std::ostream& os, const QualityValues& qvs);

}  // namespace Data
}  // namespace Nuvora
