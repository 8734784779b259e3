#include "rellix/record/BamRecord.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include "rellix/files/StringUtilities.h"

// Names, read groups and record types of BamRecord. A record names its molecule
// by tags ("zm", "qs", "qe") and its read group; the read name repeats these
// values, and is where they are read from when the tags are missing.

namespace Nuvora {
namespace BAM {
namespace {

std::runtime_error RecordError(const std::string& message)
{
    return std::runtime_error{"[rellix] BAM record ERROR: " + message};
}

RecordType TypeOfReadType(const std::string& readType)
{
    if (readType == ReadTypeText::SUBREAD) return RecordType::SUBREAD;
    if (readType == ReadTypeText::ZMW) return RecordType::ZMW;
    if (readType == ReadTypeText::POLYMERASE) return RecordType::ZMW;
    if (readType == ReadTypeText::HQREGION) return RecordType::HQREGION;
    if (readType == ReadTypeText::CCS) return RecordType::CCS;
    if (readType == ReadTypeText::SCRAP) return RecordType::SCRAP;
    if (readType == ReadTypeText::TRANSCRIPT) return RecordType::TRANSCRIPT;
    return RecordType::UNKNOWN;
}

RecordType TypeOfName(const std::string& name)
{
    if (name.starts_with("transcript")) return RecordType::TRANSCRIPT;
    if (name.find("/ccs") != std::string::npos) return RecordType::CCS;
    return RecordType::UNKNOWN;
}

/// A field of the record's name read as a number the way std::stoi reads it;
/// nothing when it does not begin with one. A number that does not fit in 32
/// bits is the record's range error: the name holds the value, just not one
/// this record can answer with.
std::optional<int32_t> NumberOfName(const RawBamRecord& record, const std::string& field,
                                    const std::string& what)
{
    int64_t value = 0;
    try {
        value = std::stoll(field);
    } catch (const std::out_of_range&) {
        throw record.RangeError(what, field);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return record.Checked32(value, what);
}

/// Part `part` (0 or 1) of the "<start>_<end>" field of the record's name
/// "<movie>/<hole>/<start>_<end>"; 0 for a name of any other form.
int32_t QueryBoundOfName(const RawBamRecord& record, size_t part, const std::string& what)
{
    const std::vector<std::string> fields = Split(record.Name(), '/');
    if (fields.size() != 3) return 0;
    const std::vector<std::string> bounds = Split(fields[2], '_');
    if (bounds.size() != 2) return 0;
    return NumberOfName(record, bounds[part], what).value_or(0);
}

}  // namespace

// --- read group ---

std::string BamRecord::ReadGroupId() const
{
    const Tag tag = impl_.TagValue(RecordTag::RG);
    return tag.IsNull() ? std::string{} : tag.ToString();
}

ReadGroupRecord BamRecord::ReadGroup() const
{
    return header_.ReadGroup(ReadGroupId());
}

std::string BamRecord::ReadGroupBaseId() const
{
    return ReadGroup().BaseId();
}

int32_t BamRecord::ReadGroupNumericId() const
{
    return ReadGroupRecord::IdToInt(ReadGroupBaseId());
}

BamRecord& BamRecord::ReadGroupId(const std::string& id)
{
    PutTag(RecordTag::RG, Tag{id});
    UpdateName();
    return *this;
}

BamRecord& BamRecord::ReadGroup(const ReadGroupRecord& readGroup)
{
    return ReadGroupId(readGroup.Id());
}

// --- movie, hole number, query span ---

std::string BamRecord::MovieName() const
{
    const std::string id = ReadGroupId();
    if (!id.empty()) return header_.ReadGroup(id).MovieName();
    const std::string name = FullName();
    const std::vector<std::string> fields = Split(name, '/');
    if (fields.empty()) throw RecordError("has malformed name: '" + name + "'");
    return fields.front();
}

int32_t BamRecord::HoleNumber() const
{
    const Tag tag = impl_.TagValue(RecordTag::ZM);
    // As for the query span, only UINT32 holds values beyond 32 signed bits.
    if (tag.IsUInt32()) return impl_.Checked32(tag.ToUInt32(), "hole number");
    if (!tag.IsNull()) return tag.ToInt32();
    const std::string name = FullName();
    const std::vector<std::string> fields = Split(name, '/');
    if (fields.size() < 2) throw RecordError("malformed record name: " + name);
    const std::optional<int32_t> hole = NumberOfName(impl_, fields[1], "hole number");
    if (!hole) throw RecordError("invalid hole number: '" + fields[1] + "'");
    return *hole;
}

void BamRecord::CheckNameNumbers() const
{
    // The read name's fields as a read id parses them.
    const std::vector<std::string> fields = Split(FullName(), '/');
    if (fields.size() != 3 && fields.size() != 4) return;
    NumberOfName(impl_, fields[1], "hole number");
    if (fields[2] == "ccs") return;
    const std::vector<std::string> bounds = Split(fields[2], '_');
    if (bounds.size() != 2) return;
    NumberOfName(impl_, bounds[0], "query start");
    NumberOfName(impl_, bounds[1], "query end");
}

Data::Position BamRecord::QueryStart() const
{
    return QueryBound(RecordTag::QS);
}

Data::Position BamRecord::QueryEnd() const
{
    return QueryBound(RecordTag::QE);
}

Data::Position BamRecord::QueryBound(RecordTag tag) const
{
    const bool end = tag == RecordTag::QE;
    const std::string what = end ? "query end" : "query start";
    const Tag value = impl_.TagValue(tag);
    // Of the integer kinds only UINT32 can hold a value beyond 32 signed
    // bits; the other kinds keep the conversion's own errors.
    if (value.IsUInt32()) return impl_.Checked32(value.ToUInt32(), what);
    if (!value.IsNull()) return value.ToInt32();
    const std::string missing =
        end ? "no query end is available for " : "no query start is available for ";
    switch (Type()) {
        case RecordType::CCS:
            throw RecordError(missing + "CCS read type");
        case RecordType::TRANSCRIPT:
            throw RecordError(missing + "transcript read type");
        default:
            return QueryBoundOfName(impl_, end ? 1 : 0, what);
    }
}

BamRecord& BamRecord::QueryStart(int32_t position)
{
    PutTag(RecordTag::QS, Tag{position});
    UpdateName();
    return *this;
}

BamRecord& BamRecord::QueryEnd(int32_t position)
{
    PutTag(RecordTag::QE, Tag{position});
    UpdateName();
    return *this;
}

// --- type and name ---

RecordType BamRecord::Type() const
{
    try {
        return TypeOfReadType(ReadGroup().ReadType());
    } catch (const std::exception&) {
        // No usable read group: the name is all there is to go by.
        return TypeOfName(FullName());
    }
}

void BamRecord::UpdateName()
{
    const RecordType type = Type();
    const std::string hole = HasHoleNumber() ? std::to_string(HoleNumber()) : "?";
    if (type == RecordType::TRANSCRIPT) {
        impl_.SetName("transcript/" + hole);
        return;
    }
    std::string name = MovieName() + "/" + hole + "/";
    if (type == RecordType::CCS) {
        const std::string oldName = FullName();
        name += "ccs";
        if (oldName.ends_with("/fwd"))
            name += "/fwd";
        else if (oldName.ends_with("/rev"))
            name += "/rev";
    } else {
        name += HasQueryStart() ? std::to_string(QueryStart()) : "?";
        name += "_";
        name += HasQueryEnd() ? std::to_string(QueryEnd()) : "?";
    }
    impl_.SetName(name);
}

}  // namespace BAM
}  // namespace Nuvora
