#pragma once

#include <boost/dynamic_bitset.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Accuracy.h"
#include "data/Cigar.h"
#include "data/FrameEncoder.h"
#include "data/Frames.h"
#include "data/MappedRead.h"
#include "data/Orientation.h"
#include "data/Position.h"
#include "data/QualityValues.h"
#include "data/Read.h"
#include "data/Strand.h"
#include "rellix/header/BamHeader.h"
#include "rellix/header/FrameCodec.h"
#include "rellix/header/ReadGroupRecord.h"
#include "rellix/record/ClipMode.h"
#include "rellix/record/FrameEncoding.h"
#include "rellix/record/PulseBehavior.h"
#include "rellix/record/RawBamRecord.h"
#include "rellix/record/RecordTag.h"
#include "rellix/record/RecordType.h"
#include "rellix/record/Tag.h"

namespace Nuvora {
namespace BAM {

/// One BAM record as the rest of the system sees it: the raw htslib record,
/// a handle on the header of the file it belongs to, and named, typed
/// accessors for its fixed fields, CIGAR and known tags, so that callers never
/// deal with tag names, type letters or frame codecs.
///
/// Storage: the sequence and qualities are kept as BAM keeps them, in the
/// order of the forward reference strand; every other per-base or per-pulse
/// tag in the read's own order. Tag qualities are FASTQ text, photon values
/// ten times the value in 16 bits, frame counts 16-bit counts or 8-bit codes
/// of the read group's frame codec.
///
/// Two caches sit beside the raw record: the aligned span, and the map from
/// pulses to base calls. Even const getters may fill them, so a record is
/// used by one thread at a time. Whoever changes the record through Impl()
/// bypasses the caches and calls ResetCachedPositions() afterwards.
///
/// Copies share the header (a read group added through one is seen by all)
/// and duplicate the raw record. A moved-from record holds no htslib record
/// and no header; only assignment and destruction are valid on it.
class BamRecord {
public:
    /// An empty raw record under a new empty header of its own.
    BamRecord();
    /// An empty raw record under the given header.
    explicit BamRecord(BamHeader header);
    /// Takes the raw record over, under a new empty header.
    explicit BamRecord(RawBamRecord&& raw);

    /// Duplicates the raw record and shares the header; the pulse map is
    /// built again on first use.
    BamRecord(const BamRecord& other);
    BamRecord(BamRecord&& other) noexcept;
    /// When copying the raw record fails, this record keeps its contents.
    BamRecord& operator=(const BamRecord& other);
    BamRecord& operator=(BamRecord&& other) noexcept;
    virtual ~BamRecord();

    // --- parts ---

    RawBamRecord& Impl() { return impl_; }
    const RawBamRecord& Impl() const { return impl_; }
    /// A handle on the same header object.
    BamHeader Header() const { return header_; }

    // --- core fields ---

    std::string FullName() const;
    /// Flag 0x4 clear.
    bool IsMapped() const;
    /// REVERSE when flag 0x10 is set, else FORWARD, mapped or not.
    Data::Strand AlignedStrand() const;
    /// -1 for none.
    int32_t ReferenceId() const;
    /// 0-based; -1 for none.
    Data::Position ReferenceStart() const;
    /// htslib's end position: the start plus the reference bases the stored
    /// CIGAR covers, or plus 1 when it covers none or the record is unmapped
    /// (so 0 for a record without a position).
    Data::Position ReferenceEnd() const;
    /// The @SQ name of ReferenceId() in the header. An unmapped record
    /// throws std::runtime_error; an id outside the header's sequence list
    /// std::out_of_range.
    std::string ReferenceName() const;
    /// 255 when not available.
    uint8_t MapQuality() const;

    // --- CIGAR ---

    /// The CIGAR (from "CG" where the record keeps a long CIGAR there), with
    /// every soft and hard clip removed when asked.
    Data::Cigar CigarData(bool exciseAllClips = false) const;

    // The counts read the CIGAR stored in the record itself, not "CG": a
    // record whose long CIGAR lives in "CG" counts its placeholder.
    size_t NumDeletedBases() const;
    size_t NumInsertedBases() const;
    /// The lengths of the '=' and of the 'X' operations, summed.
    std::pair<size_t, size_t> NumMatchesAndMismatches() const;
    size_t NumMatches() const;
    size_t NumMismatches() const;

    /// Marks the aligned span as not worked out; leaves the pulse map alone.
    void ResetCachedPositions() const;

    // --- read group, movie, hole number, query span ---

    /// The "RG" text; empty without the tag. A tag of another kind throws
    /// boost::bad_get.
    std::string ReadGroupId() const;
    /// The header's read group named by ReadGroupId(); throws
    /// std::runtime_error "[rellix] BAM header ERROR: read group ID not
    /// found: <id>" when the header has none (an empty ID too).
    ReadGroupRecord ReadGroup() const;
    /// The read group's ID without its barcode suffix.
    std::string ReadGroupBaseId() const;
    /// The base ID read as a hexadecimal number (std::stoul's errors).
    int32_t ReadGroupNumericId() const;
    /// Stores the ID as "RG" and rebuilds the name.
    BamRecord& ReadGroupId(const std::string& id);
    /// Stores the read group's full ID (barcodes included) as "RG" and
    /// rebuilds the name.
    BamRecord& ReadGroup(const ReadGroupRecord& readGroup);

    /// The read group's movie name when the record names one, else the first
    /// '/' field of the read name. Throws std::runtime_error for an empty
    /// name without "RG", and the header's error for an unknown read group.
    std::string MovieName() const;
    /// "zm", else the second '/' field of the read name as std::stoi reads
    /// it. A name of fewer than two fields, or a field that does not read as
    /// a number, throws std::runtime_error; a value that does not fit in 32
    /// bits, from the tag or the name, the record's range error
    /// (RawBamRecord::RangeError).
    int32_t HoleNumber() const;
    /// "qs" ("qe"), else the first (second) '_' part of the third '/' field of
    /// the read name. CCS and TRANSCRIPT records without the tag throw
    /// std::runtime_error; a name of another form gives 0. A value that does
    /// not fit in 32 bits, from the tag or the name, throws the record's range
    /// error (RawBamRecord::RangeError).
    Data::Position QueryStart() const;
    Data::Position QueryEnd() const;
    /// Store "qs" ("qe") and rebuild the name.
    BamRecord& QueryStart(int32_t position);
    BamRecord& QueryEnd(int32_t position);

    // --- type and name ---

    /// From the read group's READTYPE; when the read group cannot be found,
    /// from the read name ("transcript..." TRANSCRIPT, ".../ccs..." CCS, any
    /// other UNKNOWN). Never throws for a missing or unknown read group.
    RecordType Type() const;
    /// Rebuilds the read name from the movie name, hole number and query span
    /// (or "ccs", keeping a "/fwd" or "/rev" ending; "transcript/<hole>" for
    /// transcripts); "?" stands for a missing hole number or query bound.
    void UpdateName();

    // --- tags: presence ---
    //
    // Most tests ask whether the tag is present; those of "zm", "fi", "fp",
    // "pc", "rq", "ri", "rp", "sc" and "sz" also that its value is not null.

    bool HasPvQualities() const;
    bool HasPtBases() const;
    bool HasBarcodeQuality() const;
    bool HasBarcodes() const;
    bool HasLocalContextFlags() const;
    bool HasDeletionQV() const;
    bool HasDeletionTag() const;
    bool HasHoleNumber() const;
    bool HasFiFrames() const;
    bool HasFpFrames() const;
    bool HasInsertionQV() const;
    bool HasIPD() const;
    bool HasPqQualities() const;
    bool HasMergeQV() const;
    bool HasNpValue() const;
    bool HasPaPhotons() const;
    bool HasPsPhotons() const;
    bool HasPmPhotons() const;
    bool HasPiPhotons() const;
    bool HasPdFrames() const;
    bool HasPulseCall() const;
    bool HasPxFrames() const;
    bool HasPulseExclusion() const;
    bool HasPgQualities() const;
    bool HasPulseWidth() const;
    bool HasQueryEnd() const;
    bool HasWeValue() const;
    bool HasQueryStart() const;
    bool HasWsValue() const;
    bool HasReadAccuracy() const;
    bool HasRiFrames() const;
    bool HasRpFrames() const;
    bool HasScValue() const;
    bool HasSzValue() const;
    bool HasSignalToNoise() const;
    bool HasStartFrame() const;
    bool HasSubstitutionQV() const;
    bool HasSubstitutionTag() const;

    // --- tags: plain getters ---
    //
    // Integer getters pass on the tag conversion errors: a missing "cx",
    // "np", "sc" or "sz" throws the error for a null tag.

    /// "bq"; 0 when absent.
    uint8_t BarcodeQuality() const;
    /// "bc" as (forward, reverse). Throws std::runtime_error when it is
    /// missing or not a uint16 array of two, and
    /// boost::numeric::positive_overflow for a value above 32767.
    std::pair<int16_t, int16_t> Barcodes() const;
    int16_t BarcodeForward() const;
    int16_t BarcodeReverse() const;
    /// "cx" flag bits.
    uint8_t LocalContextFlags() const;
    int32_t NpValue() const;
    /// "we", "ws"; 0 when absent.
    int32_t WeValue() const;
    int32_t WsValue() const;
    /// "rq"; boost::bad_get when absent or not a float.
    Data::Accuracy ReadAccuracy() const;
    /// "sn"; boost::bad_get when absent or not a float array.
    std::vector<float> SignalToNoise() const;
    /// The code of the "sc" character (ScTagValues); 0 for a character the
    /// table does not hold.
    int32_t ScValue() const;
    /// The "sz" character as SzTagValues holds it; 0 when it holds none.
    char SzValue() const;

    // --- tags: setters ---
    //
    // Each stores one tag, replacing it (which moves it behind the other
    // optional fields) or appending it, and returns the record. Qualities
    // are stored as FASTQ text. Frame setters with a FrameCodec store RAW as
    // 16-bit counts and any other value as 8-bit codes of the read group's
    // codec for that feature ("CodecV1" when the record has no read group in
    // its header).

    BamRecord& PvQualities(const Data::QualityValues& qualities);
    BamRecord& PtBases(const std::string& bases);
    BamRecord& BarcodeQuality(uint8_t quality);
    /// Stored as a uint16 array of two; a negative value throws
    /// boost::numeric::negative_overflow and nothing is stored.
    BamRecord& Barcodes(const std::pair<int16_t, int16_t>& barcodes);
    BamRecord& LocalContextFlags(uint8_t flags);
    BamRecord& DeletionQV(const Data::QualityValues& qualities);
    BamRecord& DeletionTag(const std::string& tags);
    /// "zm"; unlike the query span setters this keeps the name.
    BamRecord& HoleNumber(int32_t holeNumber);
    BamRecord& FiFrames(const Data::Frames& frames, FrameCodec codec);
    BamRecord& FpFrames(const Data::Frames& frames, FrameCodec codec);
    BamRecord& InsertionQV(const Data::QualityValues& qualities);
    BamRecord& IPD(const Data::Frames& frames, FrameCodec codec);
    /// ENCODED stores as the read group's IPD codec says (throwing the
    /// header's error when the record's read group is not in its header);
    /// UNENCODED stores 16-bit counts.
    BamRecord& IPD(const Data::Frames& frames, FrameEncoding encoding);
    BamRecord& PqQualities(const Data::QualityValues& qualities);
    BamRecord& MergeQV(const Data::QualityValues& qualities);
    BamRecord& NpValue(int32_t value);
    // Photons: 16-bit values as given, or ten times each float, truncated
    // toward zero and cut to 16 bits (a NaN or infinity throws
    // std::runtime_error).
    BamRecord& PaPhotons(const std::vector<uint16_t>& photons);
    BamRecord& PaPhotons(const std::vector<float>& photons);
    BamRecord& PsPhotons(const std::vector<uint16_t>& photons);
    BamRecord& PsPhotons(const std::vector<float>& photons);
    BamRecord& PmPhotons(const std::vector<uint16_t>& photons);
    BamRecord& PmPhotons(const std::vector<float>& photons);
    BamRecord& PiPhotons(const std::vector<uint16_t>& photons);
    BamRecord& PiPhotons(const std::vector<float>& photons);
    /// ENCODED stores codes of the fixed V1 codec, whatever the read group
    /// says; UNENCODED 16-bit counts.
    BamRecord& PdFrames(const Data::Frames& frames, FrameEncoding encoding);
    BamRecord& PulseCall(const std::string& pulseCalls);
    BamRecord& PxFrames(const Data::Frames& frames, FrameEncoding encoding);
    /// One byte per pulse.
    BamRecord& PulseExclusion(const std::vector<uint8_t>& exclusion);
    BamRecord& PgQualities(const Data::QualityValues& qualities);
    BamRecord& PulseWidth(const Data::Frames& frames, FrameCodec codec);
    /// As IPD with a FrameEncoding, with the pulse-width codec.
    BamRecord& PulseWidth(const Data::Frames& frames, FrameEncoding encoding);
    BamRecord& WeValue(int32_t value);
    BamRecord& WsValue(int32_t value);
    BamRecord& ReadAccuracy(const Data::Accuracy& accuracy);
    BamRecord& RiFrames(const Data::Frames& frames, FrameCodec codec);
    BamRecord& RpFrames(const Data::Frames& frames, FrameCodec codec);
    /// A code is stored as a uint8 of its low 8 bits, a character as an
    /// int32 of its (sign-extended) value.
    BamRecord& ScValue(int32_t code);
    BamRecord& ScValue(char value);
    BamRecord& SzValue(int32_t code);
    BamRecord& SzValue(char value);
    BamRecord& SignalToNoise(const std::vector<float>& snr);
    BamRecord& StartFrame(const std::vector<uint32_t>& startFrames);
    BamRecord& SubstitutionQV(const Data::QualityValues& qualities);
    BamRecord& SubstitutionTag(const std::string& tags);

    // --- aligned span ---

    /// The query positions (polymerase-read coordinates) where the alignment
    /// begins and ends, soft clips left out; -1 for an unmapped record, a
    /// record without a query span, a CIGAR with a hard clip inside its
    /// clips, or trailing soft clips one base longer than the read. Worked out
    /// once and cached until ResetCachedPositions(). An end that does not fit
    /// in 32 bits throws the record's range error (RawBamRecord::RangeError).
    Data::Position AlignedStart() const;
    Data::Position AlignedEnd() const;

    // --- features ---
    //
    // Every getter hands out a new value in the orientation asked for:
    // NATIVE (the read as sequenced) or GENOMIC (the forward reference
    // strand). `aligned` inserts gaps for 'D' ('-', quality 0, frame 0) and
    // 'P' ('*'); `exciseSoftClips` drops soft-clipped elements. Either one
    // needs a mapped record's CIGAR to cover no more query bases than the
    // feature holds (else std::runtime_error); an empty feature stays empty.
    // Pulse getters also take a PulseBehavior: BASECALLS_ONLY keeps the
    // pulses "pc" calls as bases (upper case) and is the only behaviour that
    // combines with `aligned` or `exciseSoftClips`.
    //
    // Text and quality tags that are absent throw boost::bad_get;
    // absent frame, photon and array tags give empty values.

    std::string Sequence(Data::Orientation orientation, bool aligned, bool exciseSoftClips) const;
    std::string DeletionTag(Data::Orientation orientation, bool aligned,
                            bool exciseSoftClips) const;
    std::string SubstitutionTag(Data::Orientation orientation, bool aligned,
                                bool exciseSoftClips) const;
    std::string PtBases(Data::Orientation orientation, bool aligned, bool exciseSoftClips,
                        PulseBehavior pulseBehavior) const;
    std::string PulseCall(Data::Orientation orientation, bool aligned, bool exciseSoftClips,
                          PulseBehavior pulseBehavior) const;

    Data::QualityValues Qualities(Data::Orientation orientation, bool aligned,
                                  bool exciseSoftClips) const;
    Data::QualityValues DeletionQV(Data::Orientation orientation, bool aligned,
                                   bool exciseSoftClips) const;
    Data::QualityValues InsertionQV(Data::Orientation orientation, bool aligned,
                                    bool exciseSoftClips) const;
    Data::QualityValues MergeQV(Data::Orientation orientation, bool aligned,
                                bool exciseSoftClips) const;
    Data::QualityValues SubstitutionQV(Data::Orientation orientation, bool aligned,
                                       bool exciseSoftClips) const;
    Data::QualityValues PvQualities(Data::Orientation orientation, bool aligned,
                                    bool exciseSoftClips, PulseBehavior pulseBehavior) const;
    Data::QualityValues PqQualities(Data::Orientation orientation, bool aligned,
                                    bool exciseSoftClips, PulseBehavior pulseBehavior) const;
    Data::QualityValues PgQualities(Data::Orientation orientation, bool aligned,
                                    bool exciseSoftClips, PulseBehavior pulseBehavior) const;

    // Frames decoded with the read group's codec ("CodecV1" without one).
    Data::Frames IPD(Data::Orientation orientation, bool aligned, bool exciseSoftClips) const;
    Data::Frames FiFrames(Data::Orientation orientation, bool aligned, bool exciseSoftClips) const;
    Data::Frames RiFrames(Data::Orientation orientation, bool aligned, bool exciseSoftClips) const;
    Data::Frames PulseWidth(Data::Orientation orientation, bool aligned,
                            bool exciseSoftClips) const;
    Data::Frames FpFrames(Data::Orientation orientation, bool aligned, bool exciseSoftClips) const;
    Data::Frames RpFrames(Data::Orientation orientation, bool aligned, bool exciseSoftClips) const;
    Data::Frames PdFrames(Data::Orientation orientation, bool aligned, bool exciseSoftClips,
                          PulseBehavior pulseBehavior) const;
    Data::Frames PxFrames(Data::Orientation orientation, bool aligned, bool exciseSoftClips,
                          PulseBehavior pulseBehavior) const;

    // Photons: a tenth of each stored 16-bit value.
    std::vector<float> PaPhotons(Data::Orientation orientation, bool aligned, bool exciseSoftClips,
                                 PulseBehavior pulseBehavior) const;
    std::vector<float> PsPhotons(Data::Orientation orientation, bool aligned, bool exciseSoftClips,
                                 PulseBehavior pulseBehavior) const;
    std::vector<float> PmPhotons(Data::Orientation orientation, bool aligned, bool exciseSoftClips,
                                 PulseBehavior pulseBehavior) const;
    std::vector<float> PiPhotons(Data::Orientation orientation, bool aligned, bool exciseSoftClips,
                                 PulseBehavior pulseBehavior) const;
    std::vector<uint32_t> StartFrame(Data::Orientation orientation, bool aligned,
                                     bool exciseSoftClips, PulseBehavior pulseBehavior) const;
    std::vector<uint8_t> PulseExclusion(Data::Orientation orientation, bool aligned,
                                        bool exciseSoftClips, PulseBehavior pulseBehavior) const;

    /// The stored "ip" ("pw") values as they are, codes widened to 16 bits;
    /// empty without the tag.
    Data::Frames IpdCodes(Data::Orientation orientation) const;
    Data::Frames PulseWidthCodes(Data::Orientation orientation) const;

    // --- mapping, clipping, conversion ---
    //
    // The clips cut the sequence, qualities and every per-base and per-pulse
    // tag to the window (except "pe", "fi", "fp", "ri", "rp", "sn"), set "qs"
    // and "qe" and rewrite the optional fields in tag-name order. A clip that
    // cuts checks everything first (the read group, the window against the
    // data) and leaves the record untouched when it throws.

    /// Places the record, whose stored sequence is taken to be in the read's
    /// own order, on the reference; REVERSE stores it reverse-complemented.
    BamRecord& Map(int32_t referenceId, Data::Position refStart, Data::Strand strand,
                   const Data::Cigar& cigar, uint8_t mappingQuality);
    static BamRecord Mapped(const BamRecord& record, int32_t referenceId, Data::Position refStart,
                            Data::Strand strand, const Data::Cigar& cigar, uint8_t mappingQuality);

    BamRecord& Clip(ClipMode mode, Data::Position start, Data::Position end,
                    bool exciseFlankingInserts = false);
    static BamRecord Clipped(const BamRecord& record, ClipMode mode, Data::Position start,
                             Data::Position end, bool exciseFlankingInserts = false);
    /// To the query window [start, end), which lies within the query span.
    BamRecord& ClipToQuery(Data::Position start, Data::Position end);
    /// To the reference window [start, end); unmapped records stay as they
    /// are.
    BamRecord& ClipToReference(Data::Position start, Data::Position end,
                               bool exciseFlankingInserts);

    /// The read in its own order (bases, qualities, pulse widths, IPD).
    /// Needs "cx", "sn" (four values) and "rq"; a SUBREAD also "pw" and "ip".
    /// A hole number or query span in the read name that does not fit in 32
    /// bits throws the record's range error.
    Data::Read ToRead(const std::string& model) const;
    /// The read placed on the reference; the template span is shifted down by
    /// `offset`. Throws for an unmapped record.
    Data::MappedRead ToMappedRead(const std::string& model, int32_t offset, bool pinStart,
                                  bool pinEnd) const;

private:
    // The BAM reader reads straight into impl_ and hands the record the
    // file's header by replacing header_.
    friend class BamReader;

    /// "qs" or "qe", else the name's query start or end.
    Data::Position QueryBound(RecordTag tag) const;
    /// Throws the record's range error for a number of the read name, as a
    /// read id parses it, that does not fit in 32 bits; the read id's own
    /// parse would throw a bare std::out_of_range that names no record.
    void CheckNameNumbers() const;
    /// Which of a read group's two frame codecs codes a frame tag.
    enum class FrameFeature { IPD, PULSE_WIDTH };

    /// A copy of the read group's codec for the feature; the V1 codec when
    /// the record's read group cannot be found.
    Data::FrameEncoder FrameEncoderFor(FrameFeature feature) const;
    BamRecord& PutFrames(RecordTag tag, const Data::Frames& frames, FrameCodec codec,
                         FrameFeature feature);
    BamRecord& PutFrames(RecordTag tag, const Data::Frames& frames, FrameEncoding encoding,
                         FrameFeature feature);
    BamRecord& PutFixedCodecFrames(RecordTag tag, const Data::Frames& frames,
                                   FrameEncoding encoding);

    /// Present, and not a null tag.
    bool HasTagValue(RecordTag tag) const;
    /// Replaces the tag (moving it behind the other optional fields) or
    /// appends it.
    BamRecord& PutTag(RecordTag tag, const Tag& value);

    /// The sum of the lengths of the stored CIGAR operations of one type.
    size_t CigarLengthOf(uint32_t operation) const;

    /// Per-base and per-pulse getters share one walk; see BamRecordFeatures.cpp.
    template <typename Container>
    Container ShapedFeature(Container data, RecordTag tag, Data::Orientation orientation,
                            bool aligned, bool exciseSoftClips, PulseBehavior pulseBehavior) const;
    Data::Frames FrameTag(RecordTag tag, FrameFeature feature) const;
    std::vector<float> PhotonTag(RecordTag tag) const;
    /// The pulse map, built from "pc" on first use and again after any change
    /// of the record's tags.
    const boost::dynamic_bitset<>& PulseToBase() const;
    void ComputeAlignedSpan() const;
    /// Cuts sequence, qualities and tags to the stored read's [clipFrom,
    /// clipFrom + clipLength) in native order, and sets the query span.
    void ClipFields(size_t clipFrom, size_t clipLength, Data::Position queryStart,
                    Data::Position queryEnd);
    TagMap ClipTags(size_t clipFrom, size_t clipLength) const;

    RawBamRecord impl_;
    BamHeader header_;
    // The aligned span, -1 while not worked out; both always reset together.
    // 64 bits wide: the span is worked out once, and a getter whose end does
    // not fit in a Position refuses it each time it is asked.
    mutable int64_t alignedStart_ = -1;
    mutable int64_t alignedEnd_ = -1;
    // One bit per pulse of "pc": set where the pulse was called as a base;
    // valid while the raw record's tag revision is the one it was built at.
    mutable std::unique_ptr<boost::dynamic_bitset<>> pulse2BaseCache_;
    mutable uint64_t pulse2BaseRevision_ = 0;
};

}  // namespace BAM
}  // namespace Nuvora
