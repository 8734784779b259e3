#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "data/FrameEncoder.h"
#include "rellix/header/FrameCodec.h"
#include "rellix/header/ReadGroupVocabulary.h"

namespace Nuvora {
namespace BAM {

/// One @RG line of a SAM header: the standard read-group values, the platform
/// model, and what we keep in its DS description: read type, chemistry kits,
/// frame rate, control flag, the BAM tag of each base feature, the codecs of
/// the two frame features and the run's barcode data.
///
/// A plain value; copies clone the frame encoders. Setters return the record
/// so that calls chain.
///
/// IDs come in three forms: any text without "/", an 8-digit computed ID
/// (ComputeReadGroupId), and "<base ID>/<forward>--<reverse>" with the barcode
/// pair of the reads in the group. The header keeps one read group per base
/// ID.
///
/// The IPD and pulse-width codec values and encoder objects are set
/// independently: the codec says how records store the feature, the encoder
/// is what codes it. Only an @RG description sets both from one codec name.
class ReadGroupRecord {
public:
    /// Forward and reverse barcode index.
    using BarcodePair = std::pair<uint16_t, uint16_t>;

    ReadGroupRecord();
    /// Throws as SetId(id) does.
    explicit ReadGroupRecord(std::string id);
    /// ID computed from movie and read type.
    ReadGroupRecord(std::string movieName, std::string readType,
                    PlatformModelType platformModel = PlatformModelType::KAMBER);
    /// ID "<baseId>/<forward>--<reverse>"; the base ID is taken as given and
    /// the read type is left empty.
    ReadGroupRecord(std::string baseId, BarcodePair barcodes);
    /// As ReadGroupRecord(ComputeReadGroupId(movieName, readType), barcodes):
    /// the two texts only feed the ID, the movie name and read type fields
    /// stay empty.
    ReadGroupRecord(std::string movieName, std::string readType, PlatformModelType platformModel,
                    BarcodePair barcodes);
    ReadGroupRecord(std::string movieName, std::string readType, BarcodePair barcodes);

    // --- @RG line ---

    /// Parses one whole "@RG" line without its line end. Throws
    /// std::out_of_range for a line shorter than four characters, a field
    /// shorter than three, or an unknown PM, BarcodeMode or BarcodeQuality
    /// text; std::runtime_error for a malformed barcoded ID or codec name.
    /// An unknown PM says "map::at: @RG ID "<id>" has PM "<value>", none of
    /// ORBIS, VX, KAMBER, KAMBERII".
    static ReadGroupRecord FromSam(const std::string& line);

    /// The line without a line end: ID, PL, DS, the standard tags that are not
    /// empty, PM, then every custom tag. Values are not escaped.
    std::string ToSam() const;
    static std::string ToSam(const ReadGroupRecord& record) { return record.ToSam(); }

    /// The DS text: "READTYPE=<type>" and further "KEY=value" entries joined
    /// by ";".
    std::string EncodeSamDescription() const;
    /// Applies the entries of a DS text to this record.
    void DecodeSamDescription(const std::string& description);
    /// Applies one "Ipd:<codec>" or "PulseWidth:<codec>" entry.
    void DecodeCodecKey(const std::string& key, const std::string& value);
    /// Applies one entry whose key begins with "Barcode".
    void DecodeBarcodeKey(const std::string& key, const std::string& value);

    // --- identifiers ---

    /// The text before the first "/" of an ID; the whole ID without one.
    static std::string GetBaseId(const std::string& id);
    /// The base ID read as hexadecimal (std::stoul rules), cut to 32 bits.
    static int32_t IdToInt(const std::string& id);
    /// The number's 32 bits as 8 lowercase hexadecimal digits.
    static std::string IntToId(int32_t id);

    std::string Id() const { return id_; }
    std::string BaseId() const { return baseId_; }
    std::optional<BarcodePair> Barcodes() const { return barcodes_; }
    std::optional<uint16_t> BarcodeForward() const;
    std::optional<uint16_t> BarcodeReverse() const;

    /// Sets the ID with its base ID and barcode pair. A "/" suffix must be
    /// "<forward>--<reverse>" (each number cut to 16 bits); anything else
    /// throws std::runtime_error and leaves the record unchanged.
    ReadGroupRecord& SetId(std::string id);
    /// SetId(ComputeReadGroupId(movieName, readType)); the movie name and read
    /// type fields are not changed.
    ReadGroupRecord& SetId(const std::string& movieName, const std::string& readType);

    /// True when the ID is not empty.
    bool IsValid() const { return !id_.empty(); }

    // --- standard values ---

    /// The PL value, always "NUVORA".
    static std::string Platform() { return "NUVORA"; }

    std::string SequencingCenter() const { return sequencingCenter_; }
    std::string Date() const { return date_; }
    std::string FlowOrder() const { return flowOrder_; }
    std::string KeySequence() const { return keySequence_; }
    std::string Library() const { return library_; }
    std::string Programs() const { return programs_; }
    std::string PredictedInsertSize() const { return predictedInsertSize_; }
    std::string MovieName() const { return movieName_; }
    std::string Sample() const { return sample_; }
    PlatformModelType PlatformModel() const { return platformModel_; }

    ReadGroupRecord& SetSequencingCenter(std::string center);
    ReadGroupRecord& SetDate(std::string date);
    ReadGroupRecord& SetFlowOrder(std::string flowOrder);
    ReadGroupRecord& SetKeySequence(std::string keySequence);
    ReadGroupRecord& SetLibrary(std::string library);
    ReadGroupRecord& SetPrograms(std::string programs);
    ReadGroupRecord& SetPredictedInsertSize(std::string size);
    ReadGroupRecord& SetMovieName(std::string movieName);
    ReadGroupRecord& SetSample(std::string sample);
    /// Any value is stored; one without a text fails only when printed.
    ReadGroupRecord& SetPlatformModel(PlatformModelType model);

    // --- description values ---

    std::string ReadType() const { return readType_; }
    std::string BindingKit() const { return bindingKit_; }
    std::string SequencingKit() const { return sequencingKit_; }
    std::string BasecallerVersion() const { return basecallerVersion_; }
    std::string FrameRateHz() const { return frameRateHz_; }
    bool Control() const { return control_; }

    ReadGroupRecord& SetReadType(std::string readType);
    /// The three chemistry setters forget the cached chemistry when the text
    /// changes.
    ReadGroupRecord& SetBindingKit(std::string kit);
    ReadGroupRecord& SetSequencingKit(std::string kit);
    ReadGroupRecord& SetBasecallerVersion(std::string version);
    ReadGroupRecord& SetFrameRateHz(std::string frameRateHz);
    ReadGroupRecord& SetControl(bool control);

    /// The sequencing chemistry of the binding kit, sequencing kit and
    /// basecaller version (ChemistryLookup, which names what it throws),
    /// cached until one of them changes. A failed lookup caches nothing.
    std::string SequencingChemistry() const;

    // --- base features and frame codecs ---

    bool HasBaseFeature(BaseFeature feature) const;
    /// The feature's BAM tag, "" when it has none.
    std::string BaseFeatureTag(BaseFeature feature) const;
    ReadGroupRecord& SetBaseFeatureTag(BaseFeature feature, std::string tag);
    ReadGroupRecord& RemoveBaseFeature(BaseFeature feature);
    ReadGroupRecord& ClearBaseFeatures();

    FrameCodec IpdCodec() const { return ipdCodec_; }
    FrameCodec PulseWidthCodec() const { return pulseWidthCodec_; }
    /// Sets the codec and the feature's tag ("ip" / "pw" when the tag is
    /// empty); the frame encoder is left as it is.
    ReadGroupRecord& SetIpdCodec(FrameCodec codec, std::string tag = {});
    ReadGroupRecord& SetPulseWidthCodec(FrameCodec codec, std::string tag = {});

    Data::FrameEncoder IpdFrameEncoder() const { return ipdFrameEncoder_; }
    Data::FrameEncoder PulseWidthFrameEncoder() const { return pulseWidthFrameEncoder_; }
    ReadGroupRecord& SetIpdFrameEncoder(Data::FrameEncoder encoder);
    ReadGroupRecord& SetPulseWidthFrameEncoder(Data::FrameEncoder encoder);

    // --- barcodes ---

    bool HasBarcodeData() const { return hasBarcodeData_; }
    ReadGroupRecord& SetBarcodeData(std::string file, std::string hash, uint64_t count,
                                    BarcodeModeType mode, BarcodeQualityType quality);
    /// Empties file and hash and marks the barcode data absent.
    ReadGroupRecord& ClearBarcodeData();
    /// Each throws std::runtime_error while the barcode data is absent.
    std::string BarcodeFile() const;
    std::string BarcodeHash() const;
    uint64_t BarcodeCount() const;
    BarcodeModeType BarcodeMode() const;
    BarcodeQualityType BarcodeQuality() const;

    // --- other tags ---

    std::map<std::string, std::string> CustomTags() const { return custom_; }
    ReadGroupRecord& SetCustomTags(std::map<std::string, std::string> custom);
    /// The custom tag "BC", "" when absent.
    std::string BarcodeSequence() const;
    ReadGroupRecord& SetBarcodeSequence(std::string sequence);

    /// Every field but the cached chemistry, the base ID, the barcode pair and
    /// the encoder objects (which follow from the compared fields).
    friend bool operator==(const ReadGroupRecord& lhs, const ReadGroupRecord& rhs);

private:
    std::string id_;
    std::string sequencingCenter_;
    std::string date_;
    std::string flowOrder_;
    std::string keySequence_;
    std::string library_;
    std::string programs_;
    std::string predictedInsertSize_;
    std::string movieName_;
    std::string sample_;
    PlatformModelType platformModel_ = PlatformModelType::KAMBER;
    std::string readType_ = "UNKNOWN";
    std::string bindingKit_;
    std::string sequencingKit_;
    std::string basecallerVersion_;
    mutable std::string sequencingChemistry_;  // empty until looked up
    std::string frameRateHz_;
    bool control_ = false;
    FrameCodec ipdCodec_ = FrameCodec::V1;
    FrameCodec pulseWidthCodec_ = FrameCodec::V1;
    bool hasBarcodeData_ = false;
    std::string barcodeFile_;
    std::string barcodeHash_;
    uint64_t barcodeCount_ = 0;
    BarcodeModeType barcodeMode_ = BarcodeModeType::NONE;
    BarcodeQualityType barcodeQuality_ = BarcodeQualityType::NONE;
    std::map<BaseFeature, std::string> features_;
    std::optional<BarcodePair> barcodes_;
    std::string baseId_;
    Data::FrameEncoder ipdFrameEncoder_;
    Data::FrameEncoder pulseWidthFrameEncoder_;
    std::map<std::string, std::string> custom_;
};

}  // namespace BAM
}  // namespace Nuvora
