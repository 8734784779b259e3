/*
 * Reads and writes one @SQ header line as a SequenceRecord. FromSam splits the line with
 * internal::SplitHeaderLine and routes each tag to its named field, or to the custom map when no
 * name matches. ToSam writes the fields back in a fixed order, whatever order they were read in.
 * Values are kept as text, so IsValid is the only place the length is read as a number.
 */
#include "rellix/header/SequenceRecord.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "rellix/header/HeaderLine.h"

namespace Nuvora {
namespace BAM {
namespace {

constexpr std::string_view TagName{"SN"};
constexpr std::string_view TagLength{"LN"};
constexpr std::string_view TagAssemblyId{"AS"};
constexpr std::string_view TagChecksum{"M5"};
constexpr std::string_view TagSpecies{"SP"};
constexpr std::string_view TagUri{"UR"};

}  // namespace

SequenceRecord::SequenceRecord(std::string name, std::string length)
    : name_{std::move(name)}, length_{std::move(length)}
{
}

SequenceRecord SequenceRecord::FromSam(const std::string& line)
{
    SequenceRecord record;
    // A repeated tag overwrites the earlier value, for named and custom tags alike.
    for (auto& [tag, value] : internal::SplitHeaderLine(line)) {
        if (tag == TagName)
            record.name_ = std::move(value);
        else if (tag == TagLength)
            record.length_ = std::move(value);
        else if (tag == TagAssemblyId)
            record.assemblyId_ = std::move(value);
        else if (tag == TagChecksum)
            record.checksum_ = std::move(value);
        else if (tag == TagSpecies)
            record.species_ = std::move(value);
        else if (tag == TagUri)
            record.uri_ = std::move(value);
        else
            record.custom_[tag] = std::move(value);
    }
    return record;
}

std::string SequenceRecord::ToSam() const
{
    using internal::FormatHeaderField;
    std::string line{HeaderLineSQ};
    // SN is written even when empty. An empty AS, M5, SP or UR read from a line is dropped on
    // output, while empty custom tags are kept.
    line += FormatHeaderField(TagName, name_);
    if (!length_.empty()) line += FormatHeaderField(TagLength, length_);
    if (!assemblyId_.empty()) line += FormatHeaderField(TagAssemblyId, assemblyId_);
    if (!checksum_.empty()) line += FormatHeaderField(TagChecksum, checksum_);
    if (!species_.empty()) line += FormatHeaderField(TagSpecies, species_);
    if (!uri_.empty()) line += FormatHeaderField(TagUri, uri_);
    // custom_ is a std::map, so custom tags come out in byte order of the tag, uppercase before
    // lowercase.
    for (const auto& [tag, value] : custom_) line += FormatHeaderField(tag, value);
    return line;
}

// Each setter returns *this so calls can be chained.
SequenceRecord& SequenceRecord::SetName(std::string name)
{
    name_ = std::move(name);
    return *this;
}

SequenceRecord& SequenceRecord::SetLength(std::string length)
{
    length_ = std::move(length);
    return *this;
}

SequenceRecord& SequenceRecord::SetAssemblyId(std::string assemblyId)
{
    assemblyId_ = std::move(assemblyId);
    return *this;
}

SequenceRecord& SequenceRecord::SetChecksum(std::string checksum)
{
    checksum_ = std::move(checksum);
    return *this;
}

SequenceRecord& SequenceRecord::SetSpecies(std::string species)
{
    species_ = std::move(species);
    return *this;
}

SequenceRecord& SequenceRecord::SetUri(std::string uri)
{
    uri_ = std::move(uri);
    return *this;
}

SequenceRecord& SequenceRecord::SetCustomTags(std::map<std::string, std::string> custom)
{
    custom_ = std::move(custom);
    return *this;
}

bool SequenceRecord::IsValid() const
{
    // strtol saturates at the long range, which lies outside [0, INT32_MAX]
    // on both ends, so saturation needs no separate check.
    const long length = std::strtol(length_.c_str(), nullptr, 10);
    // strtol gets no end pointer, so trailing text is ignored: "10kb" reads as 10 and passes,
    // while "-1" fails the lower bound.
    return !name_.empty() && length >= 0 && length <= std::numeric_limits<int32_t>::max();
}

}  // namespace BAM
}  // namespace Nuvora
