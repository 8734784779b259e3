// The @RG line of a read group and its DS description text.

#include <stdexcept>
#include <string_view>
#include <vector>

#include "rellix/files/StringUtilities.h"
#include "rellix/header/HeaderLine.h"
#include "rellix/header/ReadGroupRecord.h"

namespace Nuvora {
namespace BAM {
namespace {

using internal::FormatHeaderField;

// Two-letter @RG field tags; PL is written on output but never read back, and any tag not listed
// here is kept as a custom tag.
constexpr std::string_view TagId{"ID"};
constexpr std::string_view TagPlatform{"PL"};
constexpr std::string_view TagDescription{"DS"};
constexpr std::string_view TagSequencingCenter{"CN"};
constexpr std::string_view TagDate{"DT"};
constexpr std::string_view TagFlowOrder{"FO"};
constexpr std::string_view TagKeySequence{"KS"};
constexpr std::string_view TagLibrary{"LB"};
constexpr std::string_view TagPrograms{"PG"};
constexpr std::string_view TagPredictedInsertSize{"PI"};
constexpr std::string_view TagMovieName{"PU"};
constexpr std::string_view TagSample{"SM"};
constexpr std::string_view TagPlatformModel{"PM"};

// DS keys; any key beginning with "Barcode" goes to DecodeBarcodeKey, so unknown Barcode keys are
// dropped there instead of reaching the codec parser.
constexpr std::string_view KeyReadType{"READTYPE"};
constexpr std::string_view KeyBindingKit{"BINDINGKIT"};
constexpr std::string_view KeySequencingKit{"SEQUENCINGKIT"};
constexpr std::string_view KeyBasecallerVersion{"BASECALLERVERSION"};
constexpr std::string_view KeyFrameRate{"FRAMERATEHZ"};
constexpr std::string_view KeyControl{"CONTROL"};
constexpr std::string_view KeyBarcodePrefix{"Barcode"};
constexpr std::string_view KeyBarcodeFile{"BarcodeFile"};
constexpr std::string_view KeyBarcodeHash{"BarcodeHash"};
constexpr std::string_view KeyBarcodeCount{"BarcodeCount"};
constexpr std::string_view KeyBarcodeMode{"BarcodeMode"};
constexpr std::string_view KeyBarcodeQuality{"BarcodeQuality"};
constexpr std::string_view KeyIpd{"Ipd"};
constexpr std::string_view KeyPulseWidth{"PulseWidth"};
// CONTROL is true only for exactly this text; "true" or "FALSE" leave it false.
constexpr std::string_view ControlTrue{"TRUE"};

/// Collects "key=value" entries joined by ";".
class DescriptionWriter {
public:
    // Puts ";" before every entry but the first; key and value are appended as they are, so a ";"
    // or "=" inside a value is not escaped.
    void Add(std::string_view key, std::string_view value)
    {
        if (!text_.empty()) text_ += ';';
        text_.append(key).append("=").append(value);
    }
    void AddUnlessEmpty(std::string_view key, const std::string& value)
    {
        if (!value.empty()) Add(key, value);
    }
    // Callable only on an rvalue, and moves the text out, so the writer must not be used
    // afterwards.
    std::string Text() && { return std::move(text_); }

private:
    std::string text_;
};

/// The model of the line's PM value. Any other value throws
/// std::out_of_range "map::at", followed by the read group's ID (the line's
/// last, as it stands), the value and the accepted ones.
PlatformModelType PlatformModelOfLine(const std::string& value, const std::string& line)
{
    // Converts the PM value, and on failure rebuilds the std::out_of_range message around the
    // original text.
    try {
        return PlatformModelFromName(value);
    } catch (const std::out_of_range& e) {
        // Scans the whole line again because PM may come before ID, so the record's own ID may not
        // be set yet; with several ID fields the last one is named.
        std::string id;
        for (const auto& field : internal::SplitHeaderLine(line))
            if (field.tag == TagId) id = field.value;
        throw std::out_of_range{std::string{e.what()} + ": @RG ID \"" + id + "\" has PM \"" +
                                value + "\", none of " + PlatformModelNames()};
    }
}

}  // namespace

// Applies fields in line order to a default record. Plain fields keep their last value, the ID
// goes through SetId so a bad barcoded ID throws, each DS adds its entries to what earlier ones
// set, and PL is dropped because ToSam always writes its own.
ReadGroupRecord ReadGroupRecord::FromSam(const std::string& line)
{
    ReadGroupRecord record;
    for (auto& [tag, value] : internal::SplitHeaderLine(line)) {
        // Most branches move the value out, but DS is passed by reference and decoded at once.
        if (tag == TagId)
            record.SetId(std::move(value));
        else if (tag == TagSequencingCenter)
            record.sequencingCenter_ = std::move(value);
        else if (tag == TagDate)
            record.date_ = std::move(value);
        else if (tag == TagFlowOrder)
            record.flowOrder_ = std::move(value);
        else if (tag == TagKeySequence)
            record.keySequence_ = std::move(value);
        else if (tag == TagLibrary)
            record.library_ = std::move(value);
        else if (tag == TagPrograms)
            record.programs_ = std::move(value);
        else if (tag == TagPredictedInsertSize)
            record.predictedInsertSize_ = std::move(value);
        else if (tag == TagMovieName)
            record.movieName_ = std::move(value);
        else if (tag == TagSample)
            record.sample_ = std::move(value);
        else if (tag == TagDescription)
            record.DecodeSamDescription(value);
        else if (tag == TagPlatformModel)
            record.platformModel_ = PlatformModelOfLine(value, line);
        else if (tag != TagPlatform)  // always written as ours
            record.custom_[tag] = std::move(value);
    }
    // Fields the line does not name keep the defaults of a new record, such as read type "UNKNOWN"
    // and model KAMBER.
    return record;
}

// The printed order is fixed and does not depend on the order of a parsed line. ID, PL and DS are
// always written, even when empty.
std::string ReadGroupRecord::ToSam() const
{
    std::string line{HeaderLineRG};
    line += FormatHeaderField(TagId, id_);
    line += FormatHeaderField(TagPlatform, Platform());
    line += FormatHeaderField(TagDescription, EncodeSamDescription());
    // Standard tags with empty values are left out, unlike custom tags.
    const auto addUnlessEmpty = [&line](std::string_view tag, const std::string& value) {
        if (!value.empty()) line += FormatHeaderField(tag, value);
    };
    addUnlessEmpty(TagSequencingCenter, sequencingCenter_);
    addUnlessEmpty(TagDate, date_);
    addUnlessEmpty(TagFlowOrder, flowOrder_);
    addUnlessEmpty(TagKeySequence, keySequence_);
    addUnlessEmpty(TagLibrary, library_);
    addUnlessEmpty(TagPrograms, programs_);
    addUnlessEmpty(TagPredictedInsertSize, predictedInsertSize_);
    addUnlessEmpty(TagMovieName, movieName_);
    addUnlessEmpty(TagSample, sample_);
    // PM is always written, so a model value without a name makes the whole line throw.
    line += FormatHeaderField(TagPlatformModel, PlatformModelName(platformModel_));
    // Custom tags follow in map key order, so "BC" comes before "XX", and empty values are written
    // too.
    for (const auto& [tag, value] : custom_) line += FormatHeaderField(tag, value);
    return line;
}

// READTYPE always comes first, even when it is empty. Features follow in the map's key order, then
// the non-empty kits and frame rate, CONTROL only when set, and the five barcode entries only when
// the data is present.
std::string ReadGroupRecord::EncodeSamDescription() const
{
    DescriptionWriter description;
    description.Add(KeyReadType, readType_);

    for (const auto& [feature, tag] : features_) {
        // The name is looked up before the empty-tag check, so any failure of that lookup happens
        // even when the tag is empty.
        std::string key = BaseFeatureName(feature);
        if (tag.empty()) continue;
        // The two frame features add the codec name to the key; for example IPD with a V2 encoder
        // of 2 and 6 bits and tag "ip" gives "Ipd:CodecV2/2/6=ip".
        if (feature == BaseFeature::IPD)
            key += ":" + FrameCodecName(ipdCodec_, ipdFrameEncoder_);
        else if (feature == BaseFeature::PULSE_WIDTH)
            key += ":" + FrameCodecName(pulseWidthCodec_, pulseWidthFrameEncoder_);
        description.Add(key, tag);
    }

    description.AddUnlessEmpty(KeyBindingKit, bindingKit_);
    description.AddUnlessEmpty(KeySequencingKit, sequencingKit_);
    description.AddUnlessEmpty(KeyBasecallerVersion, basecallerVersion_);
    description.AddUnlessEmpty(KeyFrameRate, frameRateHz_);
    if (control_) description.Add(KeyControl, ControlTrue);

    // All five barcode entries are written, even an empty hash or a zero count.
    if (hasBarcodeData_) {
        // Both names are looked up before any barcode entry is added; when both values are
        // invalid, the quality error is the one thrown.
        const std::string quality = BarcodeQualityName(barcodeQuality_);
        const std::string mode = BarcodeModeName(barcodeMode_);
        description.Add(KeyBarcodeFile, barcodeFile_);
        description.Add(KeyBarcodeHash, barcodeHash_);
        description.Add(KeyBarcodeCount, std::to_string(barcodeCount_));
        description.Add(KeyBarcodeMode, mode);
        description.Add(KeyBarcodeQuality, quality);
    }
    return std::move(description).Text();
}

void ReadGroupRecord::DecodeSamDescription(const std::string& description)
{
    // Entries are applied in order, so a repeated key keeps its last value, and earlier state is
    // kept for keys not named.
    const std::vector<std::string> entries = Split(description, ';');
    for (const std::string& entry : entries) {
        // Only the first "=" splits an entry, so "READTYPE=a=b" gives "a=b"; an entry without "="
        // is skipped.
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = entry.substr(0, equals);
        // Keys are tried in this order: fixed keys, then base-feature names, then the Barcode
        // prefix, and anything else goes to DecodeCodecKey.
        std::string value = entry.substr(equals + 1);

        // The kits are stored directly: a record being parsed has no cached
        // chemistry to forget.
        if (key == KeyReadType)
            readType_ = std::move(value);
        else if (key == KeyBindingKit)
            bindingKit_ = std::move(value);
        else if (key == KeySequencingKit)
            sequencingKit_ = std::move(value);
        else if (key == KeyBasecallerVersion)
            basecallerVersion_ = std::move(value);
        else if (key == KeyFrameRate)
            frameRateHz_ = std::move(value);
        else if (key == KeyControl)
            control_ = (value == ControlTrue);
        else if (const std::optional<BaseFeature> feature = BaseFeatureFromName(key))
            features_[*feature] = std::move(value);
        else if (key.starts_with(KeyBarcodePrefix))
            DecodeBarcodeKey(key, value);
        else
            DecodeCodecKey(key, value);
    }
    // Presence depends only on a non-empty BarcodeFile: "BarcodeHash=h;BarcodeCount=3" stores both
    // values but leaves the data absent, so they are neither printed nor readable; an empty entry
    // list leaves the flag as it was.
    if (!entries.empty()) hasBarcodeData_ = !barcodeFile_.empty();
}

void ReadGroupRecord::DecodeCodecKey(const std::string& key, const std::string& value)
{
    // Only a key with exactly one ":" and a first part of "Ipd" or "PulseWidth" is used; for
    // example, "Ipd:x:y" and "Foo:Bar" are ignored.
    const std::vector<std::string> parts = Split(key, ':');
    if (parts.size() != 2) return;
    const bool ipd = parts[0] == KeyIpd;
    if (!ipd && parts[0] != KeyPulseWidth) return;

    // Both are made before either is stored, so that a bad name changes nothing.
    const FrameCodec codec = FrameCodecFromName(parts[1]);
    // An unknown codec name throws std::runtime_error in FrameCodecFromName; a V2 name without
    // valid bit counts throws in MakeFrameEncoder.
    Data::FrameEncoder encoder = MakeFrameEncoder(parts[1]);
    (ipd ? ipdCodec_ : pulseWidthCodec_) = codec;
    (ipd ? ipdFrameEncoder_ : pulseWidthFrameEncoder_) = std::move(encoder);
    // The tag is stored under the feature, adding it when it was absent.
    features_[ipd ? BaseFeature::IPD : BaseFeature::PULSE_WIDTH] = value;
}

void ReadGroupRecord::DecodeBarcodeKey(const std::string& key, const std::string& value)
{
    // Other keys with the Barcode prefix are ignored. std::stoul and the name lookups throw on bad
    // text, leaving the fields set by earlier entries in place.
    if (key == KeyBarcodeFile)
        barcodeFile_ = value;
    else if (key == KeyBarcodeHash)
        barcodeHash_ = value;
    else if (key == KeyBarcodeCount)
        barcodeCount_ = std::stoul(value);
    else if (key == KeyBarcodeMode)
        barcodeMode_ = BarcodeModeFromName(value);
    else if (key == KeyBarcodeQuality)
        barcodeQuality_ = BarcodeQualityFromName(value);
}

}  // namespace BAM
}  // namespace Nuvora
