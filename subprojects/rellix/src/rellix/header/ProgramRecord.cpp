/*
 * Reads and writes a @PG header line as a ProgramRecord. FromSam takes the fields from
 * SplitHeaderLine and routes each one by its tag, either into a named member or into the custom
 * map. ToSam rebuilds the line from those members with FormatHeaderField in one fixed order. Each
 * setter replaces one member and returns the record, so calls can be chained.
 */
#include "rellix/header/ProgramRecord.h"

#include "rellix/header/HeaderLine.h"

namespace Nuvora {
namespace BAM {
namespace {

constexpr std::string_view TagId{"ID"};
constexpr std::string_view TagCommandLine{"CL"};
constexpr std::string_view TagDescription{"DS"};
constexpr std::string_view TagName{"PN"};
constexpr std::string_view TagPreviousProgramId{"PP"};
constexpr std::string_view TagVersion{"VN"};

}  // namespace

ProgramRecord::ProgramRecord(std::string id) : id_{std::move(id)} {}

ProgramRecord ProgramRecord::FromSam(const std::string& line)
{
    ProgramRecord record;
    // Fields are taken in line order, so a later duplicate tag overwrites an earlier one. Values
    // are moved out of the temporary vector.
    for (auto& [tag, value] : internal::SplitHeaderLine(line)) {
        if (tag == TagId)
            record.id_ = std::move(value);
        else if (tag == TagCommandLine)
            record.commandLine_ = std::move(value);
        else if (tag == TagDescription)
            record.description_ = std::move(value);
        else if (tag == TagName)
            record.name_ = std::move(value);
        else if (tag == TagPreviousProgramId)
            record.previousProgramId_ = std::move(value);
        else if (tag == TagVersion)
            record.version_ = std::move(value);
        else
            record.custom_[tag] = std::move(value);
    }
    return record;
}

std::string ProgramRecord::ToSam() const
{
    using internal::FormatHeaderField;
    // A parsed line prints back unchanged only when its standard tags already appear in this order
    // and none of them other than ID is empty.
    std::string line{HeaderLinePG};
    // ID is written even when empty: a record with no ID prints as "@PG\tID:".
    line += FormatHeaderField(TagId, id_);
    if (!name_.empty()) line += FormatHeaderField(TagName, name_);
    if (!version_.empty()) line += FormatHeaderField(TagVersion, version_);
    if (!description_.empty()) line += FormatHeaderField(TagDescription, description_);
    if (!previousProgramId_.empty())
        line += FormatHeaderField(TagPreviousProgramId, previousProgramId_);
    if (!commandLine_.empty()) line += FormatHeaderField(TagCommandLine, commandLine_);
    for (const auto& [tag, value] : custom_) line += FormatHeaderField(tag, value);
    return line;
}

ProgramRecord& ProgramRecord::SetId(std::string id)
{
    id_ = std::move(id);
    return *this;
}

ProgramRecord& ProgramRecord::SetCommandLine(std::string commandLine)
{
    commandLine_ = std::move(commandLine);
    return *this;
}

ProgramRecord& ProgramRecord::SetDescription(std::string description)
{
    description_ = std::move(description);
    return *this;
}

ProgramRecord& ProgramRecord::SetName(std::string name)
{
    name_ = std::move(name);
    return *this;
}

ProgramRecord& ProgramRecord::SetPreviousProgramId(std::string previousProgramId)
{
    previousProgramId_ = std::move(previousProgramId);
    return *this;
}

ProgramRecord& ProgramRecord::SetVersion(std::string version)
{
    version_ = std::move(version);
    return *this;
}

ProgramRecord& ProgramRecord::SetCustomTags(std::map<std::string, std::string> custom)
{
    custom_ = std::move(custom);
    return *this;
}

}  // namespace BAM
}  // namespace Nuvora
