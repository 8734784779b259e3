/*
 * Wraps an owned htslib bam1_t and edits its packed data block in place: name, CIGAR words, 4-bit
 * sequence, qualities, then optional fields, in that order. Each edit first derives the section
 * boundaries with CheckedLayout, which throws when the lengths do not fit the data, then grows or
 * shrinks one section with ResizeSection, which shifts everything after it. Tag lookups go through
 * tagOffsets_, a map from packed two-character names to offsets within the optional fields,
 * rebuilt by UpdateTagMap after every tag change. Since offsets are relative to the optional
 * fields, resizing earlier sections leaves them valid. Without htslib long-CIGAR support, CIGARs
 * above 65535 operations go to a CG tag behind a placeholder, so the sequence must be set first.
 */
#include "rellix/record/RawBamRecord.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "rellix/record/BamAuxCodec.h"
#include "rellix/record/LongCigarSupport.h"
#include "rellix/record/internal/AuxBytes.h"

namespace Nuvora {
namespace BAM {
namespace {

constexpr const char* kComponent = "BAM record";
// With its NUL and padding, a 254-character name fills 256 bytes: withNul is 255 and extra is 1.
constexpr std::size_t kMaxNameLength = 254;
// Above this operation count, SetCigarData moves the CIGAR into CG unless longCigarSupported is
// set.
constexpr std::size_t kMaxCigarOperations = 65535;
// Indexed by a 4-bit sequence code to give that code's base letter.
constexpr const char kBaseCodes[] = "=ACMGRSVTWYHKDBN";

std::runtime_error RecordError(const std::string& message)
{
    return std::runtime_error{"[rellix] BAM record ERROR: " + message};
}

// Packs the first two characters into 16 bits, first character high: "CG" gives 67 × 256 + 71 =
// 17223. Callers pass names already known to have two characters.
uint16_t TagKey(const std::string& name)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(name[0]) * 256 +
                                 static_cast<uint8_t>(name[1]));
}

const std::string& Label(RecordTag tag)
{
    return RecordTagTable.at(tag).label;
}

// Puts the length in the upper 28 bits and the operation type in the low 4, the layout of a BAM
// CIGAR word.
uint32_t CigarWord(const Data::CigarOperation& op)
{
    return op.Length() << 4 | static_cast<uint32_t>(op.Type());
}

}  // namespace

RawBamRecord::RawBamRecord()
{
    InitializeData();
}

// bam_copy1 copies the raw record into the freshly initialized one; the tag cache starts empty and
// is built on the first lookup.
RawBamRecord::RawBamRecord(const bam1_t* raw)
{
    InitializeData();
    if (bam_copy1(record_.get(), raw) == nullptr)
        throw RecordError("could not create record, copying from raw BAM contents");
}

// bam_dup1 allocates an independent copy, and the tag offsets carry over because the optional
// fields are byte-identical.
RawBamRecord::RawBamRecord(const RawBamRecord& other)
    : record_{bam_dup1(other.record_.get())},
      tagOffsets_{other.tagOffsets_},
      tagRevision_{other.tagRevision_}
{
    if (!record_) throw std::bad_alloc{};
}

RawBamRecord::RawBamRecord(RawBamRecord&& other) noexcept = default;
RawBamRecord::~RawBamRecord() = default;

// An assigned record takes a revision above both its own and the other's, so
// that no cache kept beside either can take the new tags for the ones it was
// built from.
RawBamRecord& RawBamRecord::operator=(RawBamRecord&& other) noexcept
{
    if (this == &other) return *this;
    record_ = std::move(other.record_);
    tagOffsets_ = std::move(other.tagOffsets_);
    tagRevision_ = std::max(tagRevision_, other.tagRevision_) + 1;
    return *this;
}

RawBamRecord& RawBamRecord::operator=(const RawBamRecord& other)
{
    if (this == &other) return *this;
    // A moved-from record has no bam1_t, so one is created before bam_copy1 writes into it.
    if (!record_) InitializeData();
    if (bam_copy1(record_.get(), other.record_.get()) == nullptr)
        throw RecordError("could not copy data from record '" + other.Name() + "'");
    tagOffsets_ = other.tagOffsets_;
    tagRevision_ = std::max(tagRevision_, other.tagRevision_) + 1;
    return *this;
}

// Replaces any held record with a fresh bam1_t in the defaults of an unplaced read: no reference
// or mate (-1), the unmapped flag, map quality 255, and an empty name that still takes 4 bytes
// (one NUL plus 3 of padding).
void RawBamRecord::InitializeData()
{
    record_.reset(bam_init1());
    if (!record_) throw std::bad_alloc{};
    bam1_core_t& core = record_->core;
    core.tid = -1;
    core.pos = -1;
    core.mtid = -1;
    core.mpos = -1;
    core.flag = BAM_FUNMAP;
    core.qual = 255;
    SetName(std::string{});
}

// --- fixed fields -----------------------------------------------------------

int32_t RawBamRecord::ReferenceId() const
{
    return record_->core.tid;
}
RawBamRecord& RawBamRecord::SetReferenceId(int32_t id)
{
    record_->core.tid = id;
    return *this;
}
// Guards the 64-bit htslib fields; ReferenceId needs no such check because tid is already 32-bit.
int32_t RawBamRecord::Checked32(int64_t value, const std::string& what) const
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw RangeError(what, std::to_string(value));
    return static_cast<int32_t>(value);
}

// The message names the record, so building it reads the name from the data block.
std::out_of_range RawBamRecord::RangeError(const std::string& what, const std::string& value) const
{
    return std::out_of_range{"[rellix] BAM record ERROR: " + what + " " + value + " of record '" +
                             Name() + "' does not fit in signed 32 bits"};
}

int32_t RawBamRecord::Position() const
{
    return Checked32(record_->core.pos, "position");
}
RawBamRecord& RawBamRecord::SetPosition(int32_t position)
{
    record_->core.pos = position;
    return *this;
}
uint16_t RawBamRecord::Bin() const
{
    return record_->core.bin;
}
RawBamRecord& RawBamRecord::SetBin(uint16_t bin)
{
    record_->core.bin = bin;
    return *this;
}
uint8_t RawBamRecord::MapQuality() const
{
    return record_->core.qual;
}
RawBamRecord& RawBamRecord::SetMapQuality(uint8_t quality)
{
    record_->core.qual = quality;
    return *this;
}
uint16_t RawBamRecord::Flag() const
{
    return record_->core.flag;
}
RawBamRecord& RawBamRecord::SetFlag(uint16_t flag)
{
    record_->core.flag = flag;
    return *this;
}
int32_t RawBamRecord::MateReferenceId() const
{
    return record_->core.mtid;
}
RawBamRecord& RawBamRecord::SetMateReferenceId(int32_t id)
{
    record_->core.mtid = id;
    return *this;
}
int32_t RawBamRecord::MatePosition() const
{
    return Checked32(record_->core.mpos, "mate position");
}
RawBamRecord& RawBamRecord::SetMatePosition(int32_t position)
{
    record_->core.mpos = position;
    return *this;
}
int32_t RawBamRecord::InsertSize() const
{
    return Checked32(record_->core.isize, "insert size");
}
RawBamRecord& RawBamRecord::SetInsertSize(int32_t size)
{
    record_->core.isize = size;
    return *this;
}
int32_t RawBamRecord::SequenceLength() const
{
    return record_->core.l_qseq;
}

// --- flags ------------------------------------------------------------------

bool RawBamRecord::FlagBit(uint16_t bit) const
{
    return (record_->core.flag & bit) != 0;
}

RawBamRecord& RawBamRecord::SetFlagBit(uint16_t bit, bool on)
{
    // ~bit promotes to int, so the mask is cast back to 16 bits before the bit is cleared.
    if (on)
        record_->core.flag |= bit;
    else
        record_->core.flag &= static_cast<uint16_t>(~bit);
    return *this;
}

bool RawBamRecord::IsPaired() const
{
    return FlagBit(BAM_FPAIRED);
}
RawBamRecord& RawBamRecord::SetPaired(bool ok)
{
    return SetFlagBit(BAM_FPAIRED, ok);
}
bool RawBamRecord::IsProperPair() const
{
    return FlagBit(BAM_FPROPER_PAIR);
}
RawBamRecord& RawBamRecord::SetProperPair(bool ok)
{
    return SetFlagBit(BAM_FPROPER_PAIR, ok);
}
bool RawBamRecord::IsMapped() const
{
    return !FlagBit(BAM_FUNMAP);
}
// BAM stores an unmapped bit, so marking a record mapped clears it.
RawBamRecord& RawBamRecord::SetMapped(bool ok)
{
    return SetFlagBit(BAM_FUNMAP, !ok);
}
bool RawBamRecord::IsMateMapped() const
{
    return !FlagBit(BAM_FMUNMAP);
}
RawBamRecord& RawBamRecord::SetMateMapped(bool ok)
{
    return SetFlagBit(BAM_FMUNMAP, !ok);
}
bool RawBamRecord::IsReverseStrand() const
{
    return FlagBit(BAM_FREVERSE);
}
RawBamRecord& RawBamRecord::SetReverseStrand(bool ok)
{
    return SetFlagBit(BAM_FREVERSE, ok);
}
bool RawBamRecord::IsMateReverseStrand() const
{
    return FlagBit(BAM_FMREVERSE);
}
RawBamRecord& RawBamRecord::SetMateReverseStrand(bool ok)
{
    return SetFlagBit(BAM_FMREVERSE, ok);
}
bool RawBamRecord::IsFirstMate() const
{
    return FlagBit(BAM_FREAD1);
}
RawBamRecord& RawBamRecord::SetFirstMate(bool ok)
{
    return SetFlagBit(BAM_FREAD1, ok);
}
bool RawBamRecord::IsSecondMate() const
{
    return FlagBit(BAM_FREAD2);
}
RawBamRecord& RawBamRecord::SetSecondMate(bool ok)
{
    return SetFlagBit(BAM_FREAD2, ok);
}
bool RawBamRecord::IsPrimaryAlignment() const
{
    return !FlagBit(BAM_FSECONDARY);
}
// Primary means the secondary bit is clear.
RawBamRecord& RawBamRecord::SetPrimaryAlignment(bool ok)
{
    return SetFlagBit(BAM_FSECONDARY, !ok);
}
bool RawBamRecord::IsFailedQC() const
{
    return FlagBit(BAM_FQCFAIL);
}
RawBamRecord& RawBamRecord::SetFailedQC(bool ok)
{
    return SetFlagBit(BAM_FQCFAIL, ok);
}
bool RawBamRecord::IsDuplicate() const
{
    return FlagBit(BAM_FDUP);
}
RawBamRecord& RawBamRecord::SetDuplicate(bool ok)
{
    return SetFlagBit(BAM_FDUP, ok);
}
bool RawBamRecord::IsSupplementaryAlignment() const
{
    return FlagBit(BAM_FSUPPLEMENTARY);
}
RawBamRecord& RawBamRecord::SetSupplementaryAlignment(bool ok)
{
    return SetFlagBit(BAM_FSUPPLEMENTARY, ok);
}

// --- data block -------------------------------------------------------------

RawBamRecord::Layout RawBamRecord::CheckedLayout() const
{
    // Section ends, in order: the name's l_qname bytes, 4 bytes per CIGAR operation, ceil(l_qseq /
    // 2) packed base bytes, then l_qseq quality bytes; optional fields run on to l_data. Example:
    // a 12-byte name, 1 operation and 5 bases end at 12, 16, 19 and 24.
    const bam1_core_t& core = record_->core;
    // Negative lengths are refused before a size_t conversion could turn them into huge values.
    const bool negative = core.l_qseq < 0 || record_->l_data < 0;
    Layout layout{};
    if (!negative) {
        const auto sequenceLength = static_cast<std::size_t>(core.l_qseq);
        layout.nameEnd = core.l_qname;
        layout.cigarEnd = layout.nameEnd + std::size_t{4} * core.n_cigar;
        layout.sequenceEnd = layout.cigarEnd + (sequenceLength + 1) / 2;
        layout.qualitiesEnd = layout.sequenceEnd + sequenceLength;
        layout.dataEnd = static_cast<std::size_t>(record_->l_data);
    }
    // A truncated block throws here, so no accessor built on the layout reads past l_data.
    if (negative || layout.qualitiesEnd > layout.dataEnd)
        throw RecordError("record data is shorter than its name, CIGAR, sequence and qualities");
    return layout;
}

std::span<const uint8_t> RawBamRecord::OptionalFields() const
{
    const Layout layout = CheckedLayout();
    // Everything after the qualities is optional fields, and the span is empty when qualitiesEnd
    // equals dataEnd.
    return {record_->data + layout.qualitiesEnd, layout.dataEnd - layout.qualitiesEnd};
}

void RawBamRecord::EnsureCapacity(std::size_t length)
{
    // l_data is an int, so the block cannot exceed INT32_MAX bytes.
    if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw RecordError("record data would exceed 2 GiB");
    // Capacity only grows; a shrink just lowers l_data and keeps the memory.
    if (length > record_->m_data) {
        // Powers of two: repeated edits of one record rarely reallocate.
        const auto capacity = std::bit_ceil(static_cast<uint32_t>(length));
        // Since length is at most INT32_MAX, its bit_ceil fits in uint32, so 100 bytes reserve
        // 128. realloc keeps the old bytes, which ResizeSection then shifts.
        auto* data = static_cast<uint8_t*>(std::realloc(record_->data, capacity));
        if (data == nullptr) throw std::bad_alloc{};
        record_->data = data;
        record_->m_data = capacity;
    }
    record_->l_data = static_cast<int>(length);
}

uint8_t* RawBamRecord::ResizeSection(std::size_t offset, std::size_t oldSize, std::size_t newSize)
{
    // Example: data ends at 24 and a 4-byte section at 12 grows to 8, so the tail is 8 bytes, the
    // block becomes 28, and bytes 16–24 move to 20–28. Capacity grows before the move because
    // realloc may relocate the data; a shrink moves within the old capacity.
    const std::size_t dataEnd = CheckedLayout().dataEnd;
    const std::size_t tail = dataEnd - offset - oldSize;
    EnsureCapacity(dataEnd - oldSize + newSize);
    if (tail > 0 && oldSize != newSize)
        std::memmove(record_->data + offset + newSize, record_->data + offset + oldSize, tail);
    // The caller must write all newSize bytes, because a grown section holds stale bytes.
    return record_->data + offset;
}

// --- name, sequence, qualities ----------------------------------------------

std::string RawBamRecord::Name() const
{
    // Bounded by both l_qname and l_data so a short block is never read past; strnlen stops at the
    // first padding NUL.
    const std::size_t stored =
        std::min<std::size_t>(record_->core.l_qname, std::max(record_->l_data, 0));
    const auto* name = reinterpret_cast<const char*>(record_->data);
    return name == nullptr ? std::string{} : std::string{name, ::strnlen(name, stored)};
}

RawBamRecord& RawBamRecord::SetName(const std::string& name)
{
    if (name.size() > kMaxNameLength)
        throw RecordError("read name of " + std::to_string(name.size()) +
                          " characters is longer than the 254 that BAM allows: '" +
                          name.substr(0, 40) + "...'");
    // 1 to 4 NULs, never 0, so that the CIGAR after the name stays aligned.
    const std::size_t withNul = name.size() + 1;
    // Example: "m1/42/0_10" has 10 characters, so withNul is 11, extra is 1 and l_qname is 12,
    // while an empty name gets 4.
    const std::size_t extra = 4 - withNul % 4;
    // The old name block is replaced whole, and the CIGAR and later sections shift to follow it.
    uint8_t* out = ResizeSection(0, record_->core.l_qname, withNul + extra);
    record_->core.l_qname = static_cast<uint16_t>(withNul + extra);
    // l_extranul records the padding after the first NUL.
    record_->core.l_extranul = static_cast<uint8_t>(extra);
    std::memcpy(out, name.data(), name.size());
    std::memset(out + name.size(), 0, 1 + extra);
    return *this;
}

std::string RawBamRecord::Sequence() const
{
    const Layout layout = CheckedLayout();
    const uint8_t* packed = record_->data + layout.cigarEnd;
    std::string bases(static_cast<std::size_t>(record_->core.l_qseq), '\0');
    for (std::size_t i = 0; i < bases.size(); ++i)
        bases[i] = kBaseCodes[i % 2 == 0 ? packed[i / 2] >> 4 : packed[i / 2] & 0xF];
    return bases;
}

Data::QualityValues RawBamRecord::Qualities() const
{
    const Layout layout = CheckedLayout();
    const uint8_t* qualities = record_->data + layout.sequenceEnd;
    // A first quality byte of 0xFF marks absent qualities; stored values are Phred scores without
    // the +33 offset of SAM text.
    if (record_->core.l_qseq == 0 || qualities[0] == 0xFF) return {};
    return Data::QualityValues(std::vector<uint8_t>(qualities, qualities + record_->core.l_qseq));
}

void RawBamRecord::SetSequenceSection(std::size_t length)
{
    if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw RecordError("sequence of " + std::to_string(length) + " bases is too long for BAM");
    const Layout layout = CheckedLayout();
    // Sequence and qualities are resized as one block, so 5 bases need 3 packed bytes plus 5
    // quality bytes, 8 in all. The contents are left for the caller to write.
    const std::size_t newSize = (length + 1) / 2 + length;
    ResizeSection(layout.cigarEnd, layout.qualitiesEnd - layout.cigarEnd, newSize);
    record_->core.l_qseq = static_cast<int32_t>(length);
}

void RawBamRecord::WriteQualities(std::size_t length, const char* qualities)
{
    uint8_t* out = record_->data + CheckedLayout().sequenceEnd;
    // A null or empty qualities text fills the section with 0xFF, the missing-quality marker.
    if (qualities == nullptr || qualities[0] == '\0') {
        std::memset(out, 0xFF, length);
        return;
    }
    // Otherwise the text is SAM's Phred+33, so '!' becomes 0 and 'I' becomes 40; it must hold
    // length characters.
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint8_t>(qualities[i]) - 33);
}

RawBamRecord& RawBamRecord::SetSequenceAndQualities(const std::string& sequence,
                                                    const std::string& qualities)
{
    // Empty qualities are accepted with any sequence and stored as missing.
    if (!qualities.empty() && qualities.size() != sequence.size())
        throw RecordError(
            "if qualities are provided, the length must match the sequence length:\n"
            "  sequence length: " +
            std::to_string(sequence.size()) +
            "\n  qualities length: " + std::to_string(qualities.size()));
    return SetSequenceAndQualities(sequence.data(), sequence.size(),
                                   qualities.empty() ? nullptr : qualities.data());
}

RawBamRecord& RawBamRecord::SetSequenceAndQualities(const char* sequence, std::size_t length,
                                                    const char* qualities)
{
    SetSequenceSection(length);
    uint8_t* packed = record_->data + CheckedLayout().cigarEnd;
    // The bytes are zeroed first because nibbles are OR-ed in and the resized section holds stale
    // bytes; an odd length leaves the last low nibble 0.
    std::memset(packed, 0, (length + 1) / 2);
    for (std::size_t i = 0; i < length; ++i) {
        // seq_nt16_table is htslib's table from ASCII bases to 4-bit codes.
        const uint8_t code = seq_nt16_table[static_cast<uint8_t>(sequence[i])];
        packed[i / 2] |= i % 2 == 0 ? code << 4 : code;
    }
    WriteQualities(length, qualities);
    return *this;
}

RawBamRecord& RawBamRecord::SetPreencodedSequenceAndQualities(const char* packed,
                                                              std::size_t length,
                                                              const char* qualities)
{
    SetSequenceSection(length);
    // packed must already hold 4-bit codes, ceil(length / 2) bytes of them.
    std::memcpy(record_->data + CheckedLayout().cigarEnd, packed, (length + 1) / 2);
    WriteQualities(length, qualities);
    return *this;
}

// --- CIGAR ------------------------------------------------------------------

Data::Cigar RawBamRecord::CigarData() const
{
    const Layout layout = CheckedLayout();
    const bam1_core_t& core = record_->core;
    const auto* words = record_->data + layout.nameEnd;
    const auto word = [words](std::size_t i) {
        uint32_t w;
        // The words are copied with memcpy because they may be unaligned for a direct uint32 read.
        std::memcpy(&w, words + 4 * i, 4);
        return w;
    };
    const auto toOperation = [](uint32_t w) {
        // The low 4 bits give the type and the rest give the length.
        return Data::CigarOperation{static_cast<Data::CigarOperationType>(w & 0xF), w >> 4};
    };

    // Before htslib 1.7 a long CIGAR is kept in "CG" behind a placeholder
    // that soft-clips the whole read.
    if (!longCigarSupported && core.n_cigar != 0 && core.tid >= 0 && core.pos >= 0 &&
        (word(0) & 0xF) == BAM_CSOFT_CLIP && (word(0) >> 4) == static_cast<uint32_t>(core.l_qseq)) {
        // Reached only without long-CIGAR support, for a placed record (tid and pos at least 0)
        // whose first operation soft-clips exactly l_qseq bases; only a non-empty uint32 array in
        // CG then replaces the stored words.
        const Tag stored = TagValue("CG");
        if (stored.IsUInt32Array() && !stored.ToUInt32Array().empty()) {
            Data::Cigar cigar;
            for (const uint32_t w : stored.ToUInt32Array()) cigar.push_back(toOperation(w));
            return cigar;
        }
    }
    // Any other record, or a placeholder without a usable CG array, gives the stored words as they
    // are.
    Data::Cigar cigar;
    cigar.reserve(core.n_cigar);
    for (std::size_t i = 0; i < core.n_cigar; ++i) cigar.push_back(toOperation(word(i)));
    return cigar;
}

std::vector<uint32_t> RawBamRecord::CigarWords() const
{
    // Returns the stored words as they are, never replaced from CG.
    const auto* words = record_->data + CheckedLayout().nameEnd;
    std::vector<uint32_t> result(record_->core.n_cigar);
    if (!result.empty()) std::memcpy(result.data(), words, 4 * result.size());
    return result;
}

RawBamRecord& RawBamRecord::SetCigarData(const Data::Cigar& cigar)
{
    // A CIGAR that fits is stored directly, and any old CG is removed so it cannot later stand in
    // for the new operations.
    if (longCigarSupported || cigar.size() <= kMaxCigarOperations) {
        RemoveTag("CG");
        SetCigarDataRaw(cigar);
        return *this;
    }
    // The placeholder keeps the reference span: l_qseq as S, then the span as N. Example: 120000
    // bases aligned by 80000 operations spanning 120000 reference bases store 120000S120000N. The
    // sequence must already be set, since its length sizes the soft clip.
    const auto referenceLength = static_cast<uint32_t>(cigar.ReferenceLength());
    Data::Cigar placeholder;
    placeholder.emplace_back(Data::CigarOperationType::SOFT_CLIP,
                             static_cast<uint32_t>(record_->core.l_qseq));
    placeholder.emplace_back(Data::CigarOperationType::REFERENCE_SKIP, referenceLength);
    SetCigarDataRaw(placeholder);

    std::vector<uint32_t> words;
    words.reserve(cigar.size());
    for (const Data::CigarOperation& op : cigar) words.push_back(CigarWord(op));
    const Tag stored{std::move(words)};
    // EditTag replaces an existing CG, and AddTag covers a record without one.
    if (!EditTag("CG", stored)) AddTag("CG", stored);
    return *this;
}

RawBamRecord& RawBamRecord::SetCigarData(const std::string& cigarText)
{
    return SetCigarData(Data::Cigar::FromStdString(cigarText));
}

RawBamRecord& RawBamRecord::SetCigarData(const char* cigarText)
{
    return SetCigarData(Data::Cigar::FromStdString(cigarText));
}

void RawBamRecord::SetCigarDataRaw(const Data::Cigar& cigar)
{
    const Layout layout = CheckedLayout();
    // Writes one word per operation into a CIGAR section resized to 4 bytes per operation, leaving
    // CG untouched.
    uint8_t* out =
        ResizeSection(layout.nameEnd, layout.cigarEnd - layout.nameEnd, 4 * cigar.size());
    record_->core.n_cigar = static_cast<uint32_t>(cigar.size());
    for (const Data::CigarOperation& op : cigar) {
        const uint32_t word = CigarWord(op);
        std::memcpy(out, &word, 4);
        out += 4;
    }
}

// --- tags -------------------------------------------------------------------

void RawBamRecord::UpdateTagMap() const
{
    // Bumps the revision and marks every known name absent instead of erasing it; names still
    // present get their offsets back during the scan.
    ++tagRevision_;
    for (auto& entry : tagOffsets_) entry.second = -1;
    // A record without a data block has no fields to scan.
    if (record_->data == nullptr) return;
    const std::span<const uint8_t> fields = OptionalFields();
    std::size_t position = 0;
    while (position < fields.size()) {
        // A field needs at least a 2-byte name and a 1-byte type code.
        if (fields.size() - position < 3)
            throw RecordError("optional field cut short at byte " + std::to_string(position));
        const std::string name{reinterpret_cast<const char*>(fields.data() + position), 2};
        // A name met again keeps the first field's offset: htslib's lookup
        // answers with the first, and so does every getter here.
        int32_t& offset = tagOffsets_.try_emplace(TagKey(name), -1).first->second;
        // The offset points at the type byte, where DecodeValue starts reading.
        if (offset == -1) offset = static_cast<int32_t>(position + 2);
        // Skips the name, then the type byte and value, whose size AuxFieldValueSize derives from
        // the bytes starting at the type byte.
        position += 2 + internal::AuxFieldValueSize(fields.subspan(position + 2), kComponent, name);
    }
}

int32_t RawBamRecord::TagOffset(const std::string& name) const
{
    // Names of any other length throw here, whereas HasTag and TagValue check the length first and
    // answer false or an empty Tag.
    if (name.size() != 2) throw RecordError("tag name (" + name + ") must have 2 characters only");
    // An empty map is scanned again on each lookup, which also builds it on first use.
    if (tagOffsets_.empty()) UpdateTagMap();
    const auto found = tagOffsets_.find(TagKey(name));
    // -1 means absent, both for names never seen and for names removed since.
    return found == tagOffsets_.end() ? -1 : found->second;
}

bool RawBamRecord::HasTag(const std::string& name) const
{
    return name.size() == 2 && TagOffset(name) != -1;
}

bool RawBamRecord::HasTag(RecordTag tag) const
{
    return HasTag(Label(tag));
}

Tag RawBamRecord::TagValue(const std::string& name) const
{
    if (name.size() != 2) return {};
    const int32_t offset = TagOffset(name);
    if (offset < 0) return {};
    const std::span<const uint8_t> fields = OptionalFields();
    // An offset beyond the current fields gives an empty Tag instead of reading past them.
    if (static_cast<std::size_t>(offset) >= fields.size()) return {};
    return BamAuxCodec::DecodeValue(fields.subspan(offset));
}

Tag RawBamRecord::TagValue(RecordTag tag) const
{
    return TagValue(Label(tag));
}

bool RawBamRecord::AddTag(const std::string& name, const Tag& value, TagModifier modifier)
{
    // Refuses names of the wrong length and names already present, and also a value that encodes
    // to no bytes, leaving the record unchanged.
    if (name.size() != 2 || HasTag(name)) return false;
    const std::vector<uint8_t> bytes = BamAuxCodec::EncodeValue(value, modifier);
    if (bytes.empty()) return false;
    const char type = BamAuxCodec::TagTypeCode(value, modifier);
    // Throws on a truncated block before htslib appends to it.
    CheckedLayout();
    // bam_aux_append adds the field at the end of the data block, which is also the end of the
    // optional fields.
    if (bam_aux_append(record_.get(), name.c_str(), type, static_cast<int>(bytes.size()),
                       bytes.data()) != 0)
        throw RecordError("could not add tag " + name + " to record '" + Name() + "'");
    // The new field needs a cache entry, so the map is rebuilt.
    UpdateTagMap();
    return true;
}

bool RawBamRecord::AddTag(RecordTag tag, const Tag& value, TagModifier modifier)
{
    return AddTag(Label(tag), value, modifier);
}

bool RawBamRecord::EditTag(const std::string& name, const Tag& value, TagModifier modifier)
{
    if (name.size() != 2 || !HasTag(name)) return false;
    // Encode before deleting: a value that cannot be written must not cost
    // the record its old one.
    if (BamAuxCodec::EncodeValue(value, modifier).empty()) return false;
    BamAuxCodec::TagTypeCode(value, modifier);
    // Removing and then appending moves the tag to the end of the optional fields, and AddTag's
    // result becomes the edit's result.
    RemoveTag(name);
    return AddTag(name, value, modifier);
}

bool RawBamRecord::EditTag(RecordTag tag, const Tag& value, TagModifier modifier)
{
    return EditTag(Label(tag), value, modifier);
}

bool RawBamRecord::RemoveTag(const std::string& name)
{
    if (!HasTag(name)) return false;
    // Every field of the name goes: deleting only the first would bring a
    // second one to light, and an edit would then leave the old value behind.
    bool removed = false;
    // bam_aux_get returns the first remaining field of the name, so the loop ends once none is
    // left or a deletion fails.
    while (uint8_t* field = bam_aux_get(record_.get(), name.c_str())) {
        if (bam_aux_del(record_.get(), field) != 0) break;
        removed = true;
    }
    // Deletion shifted the later fields, so their offsets are rebuilt.
    UpdateTagMap();
    return removed;
}

bool RawBamRecord::RemoveTag(RecordTag tag)
{
    return RemoveTag(Label(tag));
}

TagMap RawBamRecord::Tags() const
{
    return BamAuxCodec::Decode(OptionalFields());
}

RawBamRecord& RawBamRecord::SetTags(const TagMap& tags)
{
    // The whole optional block is replaced by the encoded map, so an empty map removes every
    // field.
    const std::vector<uint8_t> bytes = BamAuxCodec::Encode(tags);
    const Layout layout = CheckedLayout();
    uint8_t* out =
        ResizeSection(layout.qualitiesEnd, layout.dataEnd - layout.qualitiesEnd, bytes.size());
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    UpdateTagMap();
    return *this;
}

}  // namespace BAM
}  // namespace Nuvora
