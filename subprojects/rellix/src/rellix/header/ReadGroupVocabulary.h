#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Nuvora {
namespace BAM {

/// A per-base or per-pulse feature that reads of a read group may carry. The
/// read group names the BAM tag of each feature it carries.
enum class BaseFeature : int32_t {
    DELETION_QV = 0,
    DELETION_TAG,
    INSERTION_QV,
    MERGE_QV,
    SUBSTITUTION_QV,
    SUBSTITUTION_TAG,
    IPD,
    PULSE_WIDTH,
    PKMID,
    PKMEAN,
    PKMID2,
    PKMEAN2,
    LABEL,  // has no description name: it can be set but never written to a header
    LABEL_QV,
    ALT_LABEL,
    ALT_LABEL_QV,
    PULSE_MERGE_QV,
    PULSE_CALL,
    PRE_PULSE_FRAMES,
    PULSE_CALL_WIDTH,
    START_FRAME,
    PULSE_EXCLUSION,
};

enum class BarcodeModeType : int32_t { NONE = 0, SYMMETRIC, ASYMMETRIC, TAILED };

enum class BarcodeQualityType : int32_t { NONE = 0, SCORE, PROBABILITY };

/// The instrument model, the @RG PM value.
enum class PlatformModelType : int32_t { ORBIS = 0, VX, KAMBER, KAMBERII };

// Texts as they appear in an @RG line and its DS description. Lookups by text
// are exact and case-sensitive.

/// The feature's DS name ("DeletionQV", "Ipd", ...). LABEL and values outside
/// the enumeration throw std::runtime_error.
std::string BaseFeatureName(BaseFeature feature);
/// The feature with that DS name, if any.
std::optional<BaseFeature> BaseFeatureFromName(const std::string& name);

/// "None", "Symmetric", "Asymmetric", "Tailed"; other values throw
/// std::runtime_error.
std::string BarcodeModeName(BarcodeModeType mode);
/// Throws std::out_of_range for any other text.
BarcodeModeType BarcodeModeFromName(const std::string& name);

/// "None", "Score", "Probability"; other values throw std::runtime_error.
std::string BarcodeQualityName(BarcodeQualityType quality);
/// Throws std::out_of_range for any other text.
BarcodeQualityType BarcodeQualityFromName(const std::string& name);

/// "ORBIS", "VX", "KAMBER", "KAMBERII"; other values throw std::runtime_error.
std::string PlatformModelName(PlatformModelType model);
/// Throws std::out_of_range for any other text.
PlatformModelType PlatformModelFromName(const std::string& name);
/// The accepted PM texts in model order, joined by ", ", for messages.
std::string PlatformModelNames();

}  // namespace BAM
}  // namespace Nuvora
