/*
 * Translates the read group enumerations to and from the texts an @RG line uses. Each enumeration
 * has one name-to-value table, built once as a function-local static. The value-to-name direction
 * is derived from that table by Inverted, so one edit to a table changes both directions.
 * Value-to-text lookups go through NameOf and throw std::runtime_error for a value the table
 * lacks, such as LABEL. Text-to-value lookups return std::nullopt for base features and throw
 * std::out_of_range from map::at for the others.
 */
#include "rellix/header/ReadGroupVocabulary.h"

#include <map>
#include <stdexcept>

namespace Nuvora {
namespace BAM {
namespace {

// Swaps keys and values. If two names share a value, emplace keeps the first name in the map's
// alphabetical order and drops the rest.
template <typename Enum>
std::map<Enum, std::string> Inverted(const std::map<std::string, Enum>& byName)
{
    std::map<Enum, std::string> byValue;
    for (const auto& [name, value] : byName) byValue.emplace(value, name);
    return byValue;
}

// what only fills the error text, which ends with it, as in "unrecognized base feature".
template <typename Enum>
std::string NameOf(const std::map<Enum, std::string>& names, Enum value, const char* what)
{
    const auto found = names.find(value);
    if (found == names.end())
        throw std::runtime_error{std::string{"[rellix] read group ERROR: unrecognized "} + what};
    return found->second;
}

// LABEL has no entry, so no text parses to it and BaseFeatureName(LABEL) throws.
const std::map<std::string, BaseFeature>& BaseFeaturesByName()
{
    static const std::map<std::string, BaseFeature> table{
        {"DeletionQV", BaseFeature::DELETION_QV},
        {"DeletionTag", BaseFeature::DELETION_TAG},
        {"InsertionQV", BaseFeature::INSERTION_QV},
        {"MergeQV", BaseFeature::MERGE_QV},
        {"SubstitutionQV", BaseFeature::SUBSTITUTION_QV},
        {"SubstitutionTag", BaseFeature::SUBSTITUTION_TAG},
        {"Ipd", BaseFeature::IPD},
        {"PulseWidth", BaseFeature::PULSE_WIDTH},
        {"PkMid", BaseFeature::PKMID},
        {"PkMean", BaseFeature::PKMEAN},
        {"PkMid2", BaseFeature::PKMID2},
        {"PkMean2", BaseFeature::PKMEAN2},
        {"LabelQV", BaseFeature::LABEL_QV},
        {"AltLabel", BaseFeature::ALT_LABEL},
        {"AltLabelQV", BaseFeature::ALT_LABEL_QV},
        {"PulseMergeQV", BaseFeature::PULSE_MERGE_QV},
        {"PulseCall", BaseFeature::PULSE_CALL},
        {"PrePulseFrames", BaseFeature::PRE_PULSE_FRAMES},
        {"PulseCallWidth", BaseFeature::PULSE_CALL_WIDTH},
        {"StartFrame", BaseFeature::START_FRAME},
        {"PulseExclusion", BaseFeature::PULSE_EXCLUSION},
    };
    return table;
}

// "None" is also a quality name; separate tables keep the two enumerations from clashing.
const std::map<std::string, BarcodeModeType>& BarcodeModesByName()
{
    static const std::map<std::string, BarcodeModeType> table{
        {"None", BarcodeModeType::NONE},
        {"Symmetric", BarcodeModeType::SYMMETRIC},
        {"Asymmetric", BarcodeModeType::ASYMMETRIC},
        {"Tailed", BarcodeModeType::TAILED},
    };
    return table;
}

const std::map<std::string, BarcodeQualityType>& BarcodeQualitiesByName()
{
    static const std::map<std::string, BarcodeQualityType> table{
        {"None", BarcodeQualityType::NONE},
        {"Score", BarcodeQualityType::SCORE},
        {"Probability", BarcodeQualityType::PROBABILITY},
    };
    return table;
}

const std::map<std::string, PlatformModelType>& PlatformModelsByName()
{
    static const std::map<std::string, PlatformModelType> table{
        {"ORBIS", PlatformModelType::ORBIS},
        {"VX", PlatformModelType::VX},
        {"KAMBER", PlatformModelType::KAMBER},
        {"KAMBERII", PlatformModelType::KAMBERII},
    };
    return table;
}

}  // namespace

std::string BaseFeatureName(BaseFeature feature)
{
    // Built on the first call and reused afterwards; the static initialization is thread-safe.
    static const auto names = Inverted(BaseFeaturesByName());
    return NameOf(names, feature, "base feature");
}

std::optional<BaseFeature> BaseFeatureFromName(const std::string& name)
{
    const auto found = BaseFeaturesByName().find(name);
    // Both calls return the same static map, so comparing its iterators is valid.
    if (found == BaseFeaturesByName().end()) return std::nullopt;
    return found->second;
}

std::string BarcodeModeName(BarcodeModeType mode)
{
    static const auto names = Inverted(BarcodeModesByName());
    return NameOf(names, mode, "barcode mode type");
}

BarcodeModeType BarcodeModeFromName(const std::string& name)
{
    // Only an exact match is accepted: "symmetric" throws std::out_of_range.
    return BarcodeModesByName().at(name);
}

std::string BarcodeQualityName(BarcodeQualityType quality)
{
    static const auto names = Inverted(BarcodeQualitiesByName());
    return NameOf(names, quality, "barcode quality type");
}

BarcodeQualityType BarcodeQualityFromName(const std::string& name)
{
    return BarcodeQualitiesByName().at(name);
}

std::string PlatformModelName(PlatformModelType model)
{
    static const auto names = Inverted(PlatformModelsByName());
    return NameOf(names, model, "platform model type");
}

PlatformModelType PlatformModelFromName(const std::string& name)
{
    return PlatformModelsByName().at(name);
}

std::string PlatformModelNames()
{
    std::string names;
    // Inverted is ordered by enum value, so this yields "ORBIS, VX, KAMBER, KAMBERII" rather than
    // the alphabetical order of the name table.
    for (const auto& [model, name] : Inverted(PlatformModelsByName()))
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

}  // namespace BAM
}  // namespace Nuvora
