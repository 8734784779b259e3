#pragma once

#include <map>
#include <string>

namespace Nuvora {
namespace BAM {

/// One @SQ line of a SAM header: a reference sequence.
///
/// A plain value. The length is kept as the text of the line, unchecked and
/// unconverted, so a header prints back exactly as it was read; IsValid() is
/// there for callers that need a usable length. Tags other than SN, LN, AS,
/// M5, SP and UR are kept as custom tags, ordered by tag.
class SequenceRecord {
public:
    SequenceRecord() = default;
    SequenceRecord(std::string name, std::string length);

    /// Parses one whole "@SQ" line (no line end). Throws std::out_of_range for
    /// a line shorter than four characters or a field shorter than three.
    static SequenceRecord FromSam(const std::string& line);

    /// The line without a line end: SN always, then LN, AS, M5, SP and UR when
    /// not empty, then every custom tag.
    std::string ToSam() const;
    static std::string ToSam(const SequenceRecord& record) { return record.ToSam(); }

    std::string Name() const { return name_; }
    std::string Length() const { return length_; }
    std::string AssemblyId() const { return assemblyId_; }
    std::string Checksum() const { return checksum_; }
    std::string Species() const { return species_; }
    std::string Uri() const { return uri_; }
    std::map<std::string, std::string> CustomTags() const { return custom_; }

    SequenceRecord& SetName(std::string name);
    SequenceRecord& SetLength(std::string length);
    SequenceRecord& SetAssemblyId(std::string assemblyId);
    SequenceRecord& SetChecksum(std::string checksum);
    SequenceRecord& SetSpecies(std::string species);
    SequenceRecord& SetUri(std::string uri);
    SequenceRecord& SetCustomTags(std::map<std::string, std::string> custom);

    /// True for a non-empty name whose length text, read as strtol reads it
    /// (so "" and "ten" read as 0), lies in [0, 2147483647].
    bool IsValid() const;

    friend bool operator==(const SequenceRecord&, const SequenceRecord&) = default;

private:
    std::string name_;
    std::string length_;
    std::string assemblyId_;
    std::string checksum_;
    std::string species_;
    std::string uri_;
    std::map<std::string, std::string> custom_;
};

}  // namespace BAM
}  // namespace Nuvora
