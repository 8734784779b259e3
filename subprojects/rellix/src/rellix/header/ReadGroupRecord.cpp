/*
 * Implements ReadGroupRecord, the value behind one read group. It holds the ID along with the base
 * ID and barcode pair parsed from it, the standard @RG values, the description values, the
 * base-feature tags with their frame codecs and encoders, the barcode data and any custom tags.
 * SetId keeps id_, baseId_ and barcodes_ in step and stores nothing until parsing succeeds. The
 * sequencing chemistry is looked up lazily from the binding kit, sequencing kit and basecaller
 * version, and cached until one of those changes. The barcode-data getters throw unless
 * SetBarcodeData has been called since the last ClearBarcodeData.
 */
#include "rellix/header/ReadGroupRecord.h"

#include <cstdio>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "rellix/files/StringUtilities.h"
#include "rellix/header/ChemistryLookup.h"
#include "rellix/header/ReadGroupId.h"

namespace Nuvora {
namespace BAM {
namespace {

/// The barcode pair of an ID's "/" suffix, which must split at "-" into three
/// fields: "<forward>", "" and "<reverse>" (the middle field is not read).
/// Each number is cut to 16 bits.
ReadGroupRecord::BarcodePair BarcodesOfSuffix(const std::string& id, const std::string& suffix)
{
    // Built as a lambda so that both failure paths throw the same message, which names the whole
    // ID rather than just the suffix.
    const auto malformed = [&id] {
        return std::runtime_error{
            "[rellix] read group ERROR: could not fetch barcodes from malformed read group ID: " +
            id + " Must be in the form: {RGID_STRING}/{bcForward}--{bcReverse}"};
    };
    const std::vector<std::string> fields = Split(suffix, '-');
    // For example, "3--4" splits into "3", "" and "4"; "3-4" gives two fields and "3---4" gives
    // four, and both are rejected.
    if (fields.size() != 3) throw malformed();
    try {
        // The cast keeps the low 16 bits, so 65537 becomes 1. A non-number, or a value beyond what
        // unsigned long holds, throws here and is rethrown below as the malformed-ID error.
        const auto reverse = static_cast<uint16_t>(std::stoul(fields[2]));
        const auto forward = static_cast<uint16_t>(std::stoul(fields[0]));
        return {forward, reverse};
    } catch (const std::exception&) {
        throw malformed();
    }
}

}  // namespace

// Both frame encoders default to the V1 codec, and every other constructor delegates here first.
ReadGroupRecord::ReadGroupRecord()
    : ipdFrameEncoder_{Data::V1FrameEncoder{}}, pulseWidthFrameEncoder_{Data::V1FrameEncoder{}}
{
}

ReadGroupRecord::ReadGroupRecord(std::string id) : ReadGroupRecord{}
{
    // Throws for a malformed barcode suffix, just as SetId does.
    SetId(std::move(id));
}

ReadGroupRecord::ReadGroupRecord(std::string movieName, std::string readType,
                                 PlatformModelType platformModel)
    : ReadGroupRecord{}
{
    // SetId with a movie and a read type only sets the ID, so the movie name and read type are
    // stored here afterwards.
    SetId(movieName, readType);
    movieName_ = std::move(movieName);
    readType_ = std::move(readType);
    platformModel_ = platformModel;
}

ReadGroupRecord::ReadGroupRecord(std::string baseId, BarcodePair barcodes) : ReadGroupRecord{}
{
    // The ID is built from the pair directly rather than parsed: base "abc" and {3, 4} give
    // "abc/3--4".
    id_ = baseId + "/" + std::to_string(barcodes.first) + "--" + std::to_string(barcodes.second);
    baseId_ = std::move(baseId);
    barcodes_ = barcodes;
    // Leaves the read type empty, whatever the default constructor set.
    readType_.clear();
}

ReadGroupRecord::ReadGroupRecord(std::string movieName, std::string readType,
                                 PlatformModelType platformModel, BarcodePair barcodes)
    : ReadGroupRecord{ComputeReadGroupId(movieName, readType), barcodes}
{
    platformModel_ = platformModel;
}

ReadGroupRecord::ReadGroupRecord(std::string movieName, std::string readType, BarcodePair barcodes)
    : ReadGroupRecord{std::move(movieName), std::move(readType), PlatformModelType::KAMBER,
                      barcodes}
{
}

// --- identifiers ---

std::string ReadGroupRecord::GetBaseId(const std::string& id)
{
    // Returns everything before the first "/", or the whole ID when there is none, because npos as
    // a length takes the rest.
    return id.substr(0, id.find('/'));
}

int32_t ReadGroupRecord::IdToInt(const std::string& id)
{
    // Reads the base ID as hex, then keeps its low 32 bits as a signed value: "ffffffff" gives -1
    // and "0000000a/3--4" gives 10. An empty base ID throws std::invalid_argument.
    return static_cast<int32_t>(static_cast<uint32_t>(std::stoul(GetBaseId(id), nullptr, 16)));
}

std::string ReadGroupRecord::IntToId(int32_t id)
{
    char digits[9];
    // Printed through the unsigned form, zero-padded to eight lowercase digits, so -1 prints
    // "ffffffff" and IdToInt reverses it.
    std::snprintf(digits, sizeof digits, "%08x", static_cast<uint32_t>(id));
    return digits;
}

std::optional<uint16_t> ReadGroupRecord::BarcodeForward() const
{
    if (!barcodes_) return std::nullopt;
    return barcodes_->first;
}

std::optional<uint16_t> ReadGroupRecord::BarcodeReverse() const
{
    if (!barcodes_) return std::nullopt;
    return barcodes_->second;
}

ReadGroupRecord& ReadGroupRecord::SetId(std::string id)
{
    // Everything is worked out before anything is stored, so that a
    // malformed ID leaves the record as it was.
    std::optional<BarcodePair> barcodes;
    const size_t slash = id.find('/');
    // Only the first "/" splits the ID: in "a/b/1--2" the suffix is "b/1--2".
    if (slash != std::string::npos) barcodes = BarcodesOfSuffix(id, id.substr(slash + 1));
    // Assigned even when empty, which clears the pair of a previous barcoded ID.
    barcodes_ = barcodes;
    baseId_ = GetBaseId(id);
    id_ = std::move(id);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetId(const std::string& movieName, const std::string& readType)
{
    // The derived ID is 8 digits with no "/", so any earlier barcode pair is cleared.
    return SetId(ComputeReadGroupId(movieName, readType));
}

// --- standard values ---

ReadGroupRecord& ReadGroupRecord::SetSequencingCenter(std::string center)
{
    sequencingCenter_ = std::move(center);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetDate(std::string date)
{
    date_ = std::move(date);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetFlowOrder(std::string flowOrder)
{
    flowOrder_ = std::move(flowOrder);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetKeySequence(std::string keySequence)
{
    keySequence_ = std::move(keySequence);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetLibrary(std::string library)
{
    library_ = std::move(library);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetPrograms(std::string programs)
{
    programs_ = std::move(programs);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetPredictedInsertSize(std::string size)
{
    predictedInsertSize_ = std::move(size);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetMovieName(std::string movieName)
{
    movieName_ = std::move(movieName);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetSample(std::string sample)
{
    sample_ = std::move(sample);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetPlatformModel(PlatformModelType model)
{
    platformModel_ = model;
    return *this;
}

// --- description values ---

ReadGroupRecord& ReadGroupRecord::SetReadType(std::string readType)
{
    readType_ = std::move(readType);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetBindingKit(std::string kit)
{
    // The cached chemistry is dropped only when the value really changes, so setting the same kit
    // again keeps the cache.
    if (kit != bindingKit_) {
        bindingKit_ = std::move(kit);
        sequencingChemistry_.clear();
    }
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetSequencingKit(std::string kit)
{
    if (kit != sequencingKit_) {
        sequencingKit_ = std::move(kit);
        sequencingChemistry_.clear();
    }
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetBasecallerVersion(std::string version)
{
    if (version != basecallerVersion_) {
        basecallerVersion_ = std::move(version);
        sequencingChemistry_.clear();
    }
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetFrameRateHz(std::string frameRateHz)
{
    frameRateHz_ = std::move(frameRateHz);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetControl(bool control)
{
    control_ = control;
    return *this;
}

std::string ReadGroupRecord::SequencingChemistry() const
{
    // An empty cache means "not yet looked up". The member is assigned inside a const method, so
    // it must be mutable. If the lookup itself returns an empty string, it runs again on the next
    // call.
    if (sequencingChemistry_.empty())
        sequencingChemistry_ = ChemistryLookup(bindingKit_, sequencingKit_, basecallerVersion_);
    return sequencingChemistry_;
}

// --- base features and frame codecs ---

bool ReadGroupRecord::HasBaseFeature(BaseFeature feature) const
{
    return features_.contains(feature);
}

std::string ReadGroupRecord::BaseFeatureTag(BaseFeature feature) const
{
    const auto found = features_.find(feature);
    // A missing feature reads as an empty tag; HasBaseFeature tells it apart from a feature stored
    // with an empty tag.
    return found == features_.end() ? std::string{} : found->second;
}

ReadGroupRecord& ReadGroupRecord::SetBaseFeatureTag(BaseFeature feature, std::string tag)
{
    features_[feature] = std::move(tag);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::RemoveBaseFeature(BaseFeature feature)
{
    features_.erase(feature);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::ClearBaseFeatures()
{
    features_.clear();
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetIpdCodec(FrameCodec codec, std::string tag)
{
    ipdCodec_ = codec;
    // An empty tag selects "ip". The encoder is not touched here and is set separately through
    // SetIpdFrameEncoder.
    features_[BaseFeature::IPD] = tag.empty() ? "ip" : std::move(tag);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetPulseWidthCodec(FrameCodec codec, std::string tag)
{
    pulseWidthCodec_ = codec;
    // An empty tag selects "pw". The encoder is left to SetPulseWidthFrameEncoder.
    features_[BaseFeature::PULSE_WIDTH] = tag.empty() ? "pw" : std::move(tag);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetIpdFrameEncoder(Data::FrameEncoder encoder)
{
    ipdFrameEncoder_ = std::move(encoder);
    return *this;
}

ReadGroupRecord& ReadGroupRecord::SetPulseWidthFrameEncoder(Data::FrameEncoder encoder)
{
    pulseWidthFrameEncoder_ = std::move(encoder);
    return *this;
}

// --- barcodes ---

ReadGroupRecord& ReadGroupRecord::SetBarcodeData(std::string file, std::string hash, uint64_t count,
                                                 BarcodeModeType mode, BarcodeQualityType quality)
{
    barcodeFile_ = std::move(file);
    barcodeHash_ = std::move(hash);
    barcodeCount_ = count;
    barcodeMode_ = mode;
    barcodeQuality_ = quality;
    // The getters below check this flag, not the contents of the fields.
    hasBarcodeData_ = true;
    return *this;
}

ReadGroupRecord& ReadGroupRecord::ClearBarcodeData()
{
    barcodeFile_.clear();
    barcodeHash_.clear();
    // Count, mode and quality keep their values, but every barcode getter throws once the flag is
    // false.
    hasBarcodeData_ = false;
    return *this;
}

std::string ReadGroupRecord::BarcodeFile() const
{
    if (!hasBarcodeData_)
        throw std::runtime_error{"[rellix] read group ERROR: barcode file field is missing"};
    return barcodeFile_;
}

std::string ReadGroupRecord::BarcodeHash() const
{
    if (!hasBarcodeData_)
        throw std::runtime_error{"[rellix] read group ERROR: barcode hash field is missing"};
    return barcodeHash_;
}

uint64_t ReadGroupRecord::BarcodeCount() const
{
    if (!hasBarcodeData_) {
        throw std::runtime_error{
            "[rellix] read group ERROR: barcode count requested but barcode data is missing"};
    }
    return barcodeCount_;
}

BarcodeModeType ReadGroupRecord::BarcodeMode() const
{
    if (!hasBarcodeData_)
        throw std::runtime_error{"[rellix] read group ERROR: barcode mode field is missing"};
    return barcodeMode_;
}

BarcodeQualityType ReadGroupRecord::BarcodeQuality() const
{
    if (!hasBarcodeData_)
        throw std::runtime_error{"[rellix] read group ERROR: barcode quality field is missing"};
    return barcodeQuality_;
}

// --- other tags ---

ReadGroupRecord& ReadGroupRecord::SetCustomTags(std::map<std::string, std::string> custom)
{
    custom_ = std::move(custom);
    return *this;
}

std::string ReadGroupRecord::BarcodeSequence() const
{
    // The barcode sequence lives among the custom tags under "BC", so SetCustomTags replaces it as
    // well.
    const auto found = custom_.find("BC");
    return found == custom_.end() ? std::string{} : found->second;
}

ReadGroupRecord& ReadGroupRecord::SetBarcodeSequence(std::string sequence)
{
    custom_["BC"] = std::move(sequence);
    return *this;
}

bool operator==(const ReadGroupRecord& lhs, const ReadGroupRecord& rhs)
{
    // baseId_ and barcodes_ are left out because they follow from id_. The cached chemistry and
    // both frame encoders are left out too. The feature and custom maps are compared entry by
    // entry.
    const auto compared = [](const ReadGroupRecord& r) {
        return std::tie(r.id_, r.sequencingCenter_, r.date_, r.flowOrder_, r.keySequence_,
                        r.library_, r.programs_, r.predictedInsertSize_, r.movieName_, r.sample_,
                        r.platformModel_, r.readType_, r.bindingKit_, r.sequencingKit_,
                        r.basecallerVersion_, r.frameRateHz_, r.control_, r.ipdCodec_,
                        r.pulseWidthCodec_, r.hasBarcodeData_, r.barcodeFile_, r.barcodeHash_,
                        r.barcodeCount_, r.barcodeMode_, r.barcodeQuality_, r.features_, r.custom_);
    };
    return compared(lhs) == compared(rhs);
}

}  // namespace BAM
}  // namespace Nuvora
