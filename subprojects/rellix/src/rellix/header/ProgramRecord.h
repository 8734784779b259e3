#pragma once

#include <map>
#include <string>

namespace Nuvora {
namespace BAM {

/// One @PG line of a SAM header: a program that processed the file.
///
/// A plain value that checks nothing about its fields; the header keeps
/// programs by ID. Tags other than ID, CL, DS, PN, PP and VN are kept as
/// custom tags, ordered by tag.
class ProgramRecord {
public:
    ProgramRecord() = default;
    explicit ProgramRecord(std::string id);

    /// Parses one whole "@PG" line (no line end); a repeated tag keeps its
    /// last value. Throws std::out_of_range for a line shorter than four
    /// characters or a field shorter than three.
    static ProgramRecord FromSam(const std::string& line);

    /// The line without a line end: ID always, then PN, VN, DS, PP and CL when
    /// not empty, then every custom tag.
    std::string ToSam() const;
    static std::string ToSam(const ProgramRecord& record) { return record.ToSam(); }

    std::string Id() const { return id_; }
    std::string CommandLine() const { return commandLine_; }
    std::string Description() const { return description_; }
    std::string Name() const { return name_; }
    std::string PreviousProgramId() const { return previousProgramId_; }
    std::string Version() const { return version_; }
    std::map<std::string, std::string> CustomTags() const { return custom_; }

    ProgramRecord& SetId(std::string id);
    ProgramRecord& SetCommandLine(std::string commandLine);
    ProgramRecord& SetDescription(std::string description);
    ProgramRecord& SetName(std::string name);
    ProgramRecord& SetPreviousProgramId(std::string previousProgramId);
    ProgramRecord& SetVersion(std::string version);
    ProgramRecord& SetCustomTags(std::map<std::string, std::string> custom);

    /// True when the ID is not empty.
    bool IsValid() const { return !id_.empty(); }

private:
    std::string commandLine_;
    std::string description_;
    std::string id_;
    std::string name_;
    std::string previousProgramId_;
    std::string version_;
    std::map<std::string, std::string> custom_;
};

}  // namespace BAM
}  // namespace Nuvora
