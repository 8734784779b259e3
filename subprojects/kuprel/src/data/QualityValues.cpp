/*
 * Converts read base qualities between byte vectors, FASTQ text and a printed form, with
 * QualityValue doing the capping and the per-character conversion. Building from bytes caps each
 * value through QualityValue's constructor. FromFastq trims white space at both ends and maps
 * every remaining character, so it never fails. Equality with text parses that text and compares
 * the values one by one.
 */
#include "data/QualityValues.h"

#include <locale>

namespace Nuvora {
namespace Data {

// Each byte passes through QualityValue's constructor, so 94 and 255 both become 93.
QualityValues::QualityValues(const std::vector<uint8_t>& values)
    : std::vector<QualityValue>(values.begin(), values.end())
{
}

std::string QualityValues::Fastq() const
{
    std::string text;
    text.reserve(size());
    for (const QualityValue qv : *this) text.push_back(qv.Fastq());
    return text;
}

QualityValues QualityValues::FromFastq(const std::string& text)
{
    // The default-constructed locale is the global one. Only the ends are trimmed: an inner space
    // becomes 93, because ' ' minus 33 wraps to 255.
    const std::locale locale;
    const auto isSpace = [&locale](char c) { return std::isspace(c, locale); };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isSpace(text[first])) ++first;
    while (last > first && isSpace(text[last - 1])) --last;

    QualityValues qvs;
    qvs.reserve(last - first);
    for (size_t i = first; i < last; ++i) qvs.push_back(QualityValue::FromFastq(text[i]));
    return qvs;
}

bool operator==(const QualityValues& qvs, const std::string& fastq)
{
    // Because the text is parsed first, white space around it is ignored, so "!~\n" equals the
    // values {0, 93}.
    const QualityValues other = QualityValues::FromFastq(fastq);
    return static_cast<const std::vector<QualityValue>&>(qvs) ==
           static_cast<const std::vector<QualityValue>&>(other);
}

std::ostream& operator<<(std::ostream& os, const QualityValues& qvs)
{
    return os << "QualityValues(Fastq=" << qvs.Fastq() << ')';
}

}  // namespace Data
}  // namespace Nuvora
