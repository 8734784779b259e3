#pragma once

#include <htslib/sam.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Cigar.h"
#include "data/QualityValues.h"
#include "rellix/record/RecordTag.h"
#include "rellix/record/Tag.h"
#include "rellix/record/TagMap.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// Deleter for an owning pointer to an htslib alignment record.
struct Bam1Deleter {
    void operator()(bam1_t* record) const noexcept { bam_destroy1(record); }
};

}  // namespace internal

/// One htslib alignment record (bam1_t) with typed access to its fixed
/// fields, flags, name, sequence, qualities, CIGAR and optional fields.
///
/// Tags are found through a map from name to the offset of the tag's type
/// letter, counted from the start of the optional fields: changing the name,
/// CIGAR, sequence or qualities moves the optional fields without making the
/// map wrong. Every operation here that changes the optional fields rebuilds
/// the map; whoever changes the htslib record directly (a reader filling it)
/// calls UpdateTagMap. The map is a cache, so even const lookups may rebuild
/// it: a record is used by one thread at a time.
///
/// Records come from files, so every walk over the optional fields is
/// bounds-checked against the record's own bytes: a malformed field throws
/// std::runtime_error "[rellix] BAM record ERROR: ..." instead of reading past
/// the end. A moved-from record holds no htslib record; only assignment and
/// destruction are valid on it.
class RawBamRecord {
public:
    /// Unmapped (flag 0x4), positions and reference ids -1, MAPQ 255, the
    /// empty name; no CIGAR, sequence or tags.
    RawBamRecord();
    /// A copy of an htslib record; the tag map is built on first lookup.
    explicit RawBamRecord(const bam1_t* raw);
    RawBamRecord(const RawBamRecord& other);
    RawBamRecord(RawBamRecord&& other) noexcept;
    RawBamRecord& operator=(const RawBamRecord& other);
    RawBamRecord& operator=(RawBamRecord&& other) noexcept;
    ~RawBamRecord();

    /// The htslib record itself, for the BAM reader and writer.
    bam1_t* RawData() { return record_.get(); }
    const bam1_t* RawData() const { return record_.get(); }

    // Positions and the insert size are 64-bit in htslib; a getter whose value
    // does not fit in signed 32 bits throws std::out_of_range naming the record and
    // the value rather than hand out a wrapped coordinate.
    int32_t ReferenceId() const;
    RawBamRecord& SetReferenceId(int32_t id);
    int32_t Position() const;
    RawBamRecord& SetPosition(int32_t position);
    uint16_t Bin() const;
    RawBamRecord& SetBin(uint16_t bin);
    uint8_t MapQuality() const;
    RawBamRecord& SetMapQuality(uint8_t quality);
    uint16_t Flag() const;
    RawBamRecord& SetFlag(uint16_t flag);
    int32_t MateReferenceId() const;
    RawBamRecord& SetMateReferenceId(int32_t id);
    int32_t MatePosition() const;
    RawBamRecord& SetMatePosition(int32_t position);
    int32_t InsertSize() const;
    RawBamRecord& SetInsertSize(int32_t size);
    int32_t SequenceLength() const;

    // Flag bits. IsMapped, IsMateMapped and IsPrimaryAlignment are true when
    // their bit (0x4, 0x8, 0x100) is clear.
    bool IsPaired() const;
    RawBamRecord& SetPaired(bool ok);
    bool IsProperPair() const;
    RawBamRecord& SetProperPair(bool ok);
    bool IsMapped() const;
    RawBamRecord& SetMapped(bool ok);
    bool IsMateMapped() const;
    RawBamRecord& SetMateMapped(bool ok);
    bool IsReverseStrand() const;
    RawBamRecord& SetReverseStrand(bool ok);
    bool IsMateReverseStrand() const;
    RawBamRecord& SetMateReverseStrand(bool ok);
    bool IsFirstMate() const;
    RawBamRecord& SetFirstMate(bool ok);
    bool IsSecondMate() const;
    RawBamRecord& SetSecondMate(bool ok);
    bool IsPrimaryAlignment() const;
    RawBamRecord& SetPrimaryAlignment(bool ok);
    bool IsFailedQC() const;
    RawBamRecord& SetFailedQC(bool ok);
    bool IsDuplicate() const;
    RawBamRecord& SetDuplicate(bool ok);
    bool IsSupplementaryAlignment() const;
    RawBamRecord& SetSupplementaryAlignment(bool ok);

    /// The read name up to its NUL.
    std::string Name() const;
    /// Stores the name with 1 to 4 NULs after it, keeping what follows
    /// 4-byte aligned. A name of more than 254 characters, which BAM cannot
    /// hold, throws std::runtime_error.
    RawBamRecord& SetName(const std::string& name);

    /// The bases, one of "=ACMGRSVTWYHKDBN" each.
    std::string Sequence() const;
    /// Empty when the record has no qualities (stored as 0xFF).
    Data::QualityValues Qualities() const;
    /// FASTQ quality text, empty or as long as the sequence (else throws).
    RawBamRecord& SetSequenceAndQualities(const std::string& sequence,
                                          const std::string& qualities = std::string());
    /// `qualities` is null, empty, or holds at least `length` characters.
    RawBamRecord& SetSequenceAndQualities(const char* sequence, std::size_t length,
                                          const char* qualities = nullptr);
    /// `packed` already holds (length + 1) / 2 bytes of 4-bit base codes.
    RawBamRecord& SetPreencodedSequenceAndQualities(const char* packed, std::size_t length,
                                                    const char* qualities = nullptr);

    /// The CIGAR; with an htslib older than 1.7, the "CG" tag of a record
    /// whose stored CIGAR is the long-CIGAR placeholder.
    Data::Cigar CigarData() const;
    /// The packed CIGAR words stored in the record itself ("CG" never read),
    /// for counting without building operations.
    std::vector<uint32_t> CigarWords() const;
    /// Stores the CIGAR and drops a "CG" tag; with an htslib older than 1.7,
    /// a CIGAR of more than 65535 operations goes into "CG" behind a
    /// placeholder (soft clip of the whole read, skip over its reference span).
    RawBamRecord& SetCigarData(const Data::Cigar& cigar);
    RawBamRecord& SetCigarData(const std::string& cigarText);
    RawBamRecord& SetCigarData(const char* cigarText);

    /// Rebuilds the tag map from the optional fields: every known name is
    /// set to -1 first. An unknown type letter or array subtype, or a field
    /// running past the end of the record, throws std::runtime_error.
    void UpdateTagMap() const;
    /// The offset of the tag's type letter in the optional fields, -1 when
    /// absent. A name of other than two characters throws.
    int32_t TagOffset(const std::string& name) const;

    // Names of other than two characters give false or a null tag here.
    bool HasTag(const std::string& name) const;
    bool HasTag(RecordTag tag) const;
    Tag TagValue(const std::string& name) const;
    Tag TagValue(RecordTag tag) const;

    // A tag whose name occurs more than once: HasTag, TagValue and TagOffset
    // answer for the first field, as htslib's lookup does; Tags() holds
    // every field; EditTag and RemoveTag act on all fields of the name.

    /// Appends the tag; false, record unchanged, when it is present already.
    bool AddTag(const std::string& name, const Tag& value,
                TagModifier modifier = TagModifier::NONE);
    bool AddTag(RecordTag tag, const Tag& value, TagModifier modifier = TagModifier::NONE);
    /// Replaces a present tag (every field of the name) by one field at the
    /// end of the optional fields; false when absent. A value that cannot be
    /// encoded throws and leaves the old tag in place.
    bool EditTag(const std::string& name, const Tag& value,
                 TagModifier modifier = TagModifier::NONE);
    bool EditTag(RecordTag tag, const Tag& value, TagModifier modifier = TagModifier::NONE);
    /// Removes every field of the name; false when absent.
    bool RemoveTag(const std::string& name);
    bool RemoveTag(RecordTag tag);

    /// Grows whenever the optional fields may have changed: at every rebuild
    /// of the tag map (which a reader refilling the record triggers too) and
    /// at every assignment. A cache built from the tags stays valid while this
    /// number stays the same.
    uint64_t TagRevision() const { return tagRevision_; }

    /// `value` as a 32-bit number; RangeError(what, value) when it does not
    /// fit.
    int32_t Checked32(int64_t value, const std::string& what) const;
    /// The error for a position, span or hole number of this record that does
    /// not fit in a signed 32-bit number: "[rellix] BAM record ERROR: <what>
    /// <value> of record '<name>' does not fit in signed 32 bits". `value` is
    /// text, as a number read from the name may not even fit in 64 bits.
    std::out_of_range RangeError(const std::string& what, const std::string& value) const;

    /// All optional fields, a name that occurs twice twice, in file order.
    TagMap Tags() const;
    /// Replaces all optional fields (name order, null tags left out).
    RawBamRecord& SetTags(const TagMap& tags);

private:
    /// Where the sections of the data block end, checked against l_data.
    struct Layout {
        std::size_t nameEnd;
        std::size_t cigarEnd;
        std::size_t sequenceEnd;
        std::size_t qualitiesEnd;  // the start of the optional fields
        std::size_t dataEnd;
    };

    void InitializeData();
    Layout CheckedLayout() const;
    std::span<const uint8_t> OptionalFields() const;
    /// Makes room for `newSize` bytes in place of the `oldSize` bytes at
    /// `offset`, moving what follows; returns the section's start.
    uint8_t* ResizeSection(std::size_t offset, std::size_t oldSize, std::size_t newSize);
    void EnsureCapacity(std::size_t length);
    void SetSequenceSection(std::size_t length);
    void WriteQualities(std::size_t length, const char* qualities);
    void SetCigarDataRaw(const Data::Cigar& cigar);
    bool FlagBit(uint16_t bit) const;
    RawBamRecord& SetFlagBit(uint16_t bit, bool on);

    std::unique_ptr<bam1_t, internal::Bam1Deleter> record_;
    mutable std::unordered_map<uint16_t, int32_t> tagOffsets_;
    mutable uint64_t tagRevision_ = 0;
};

}  // namespace BAM
}  // namespace Nuvora
