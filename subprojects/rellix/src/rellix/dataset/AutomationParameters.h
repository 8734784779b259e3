#pragma once

#include <cstdint>
#include <string>

#include "rellix/dataset/AutomationParameter.h"
#include "rellix/dataset/DataSetElement.h"
#include "rellix/dataset/DataSetListIterator.h"

namespace Nuvora {
namespace BAM {

/// "AutomationParameters": the settings of a run's automation, a list of
/// AutomationParameter children looked up by their "Name".
///
/// Beside the generic lookup, sixteen parameters have typed accessors: a
/// presence test, a reader that converts the stored text and a writer that
/// stores the value with its "ValueDataType". Written texts: "Int32" in
/// decimal, "Double" fixed-point with six decimals ("30.000000"), "Boolean"
/// as "True" or "False", "String" as given. Readers of an absent parameter
/// throw std::runtime_error naming it; an "Int32" or "Double" text that holds
/// no number, or one out of range, throws std::invalid_argument or
/// std::out_of_range ("stoi", "stod"); a "Boolean" reads true exactly when
/// its text is "True" in any letter case.
class AutomationParameters : public internal::DataSetElement {
public:
    using iterator = internal::DataSetListIterator<AutomationParameter>;
    using const_iterator = internal::DataSetListConstIterator<AutomationParameter>;

    AutomationParameters();
    explicit AutomationParameters(internal::FromInputXml tag);

    /// The children in order, each as an AutomationParameter.
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, ChildCount()}; }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }
    const_iterator cbegin() const { return {this, 0}; }
    const_iterator cend() const { return {this, ChildCount()}; }

    /// Whether any child, whatever its label, has this "Name".
    bool HasParameter(const std::string& name) const;
    /// The "SimpleValue" of the first child with this "Name"; throws
    /// std::runtime_error naming the parameter when there is none.
    std::string Parameter(const std::string& name) const;
    /// Sets the type and value of the first child with this "Name", or
    /// appends a new AutomationParameter. Children without a "Name" gain an
    /// empty one on the way.
    AutomationParameters& SetParameter(const std::string& name, const std::string& valueDataType,
                                       const std::string& value);

    bool HasCellNFCIndex() const { return HasParameter("CellNFCIndex"); }
    int32_t CellNFCIndex() const { return IntValue("CellNFCIndex"); }
    AutomationParameters& CellNFCIndex(int32_t value) { return SetInt("CellNFCIndex", value); }

    bool HasCollectionNumber() const { return HasParameter("CollectionNumber"); }
    int32_t CollectionNumber() const { return IntValue("CollectionNumber"); }
    AutomationParameters& CollectionNumber(int32_t value)
    {
        return SetInt("CollectionNumber", value);
    }

    bool HasExposure() const { return HasParameter("Exposure"); }
    double Exposure() const { return DoubleValue("Exposure"); }
    AutomationParameters& Exposure(double value) { return SetDouble("Exposure", value); }

    bool HasExtendFirst() const { return HasParameter("ExtendFirst"); }
    bool ExtendFirst() const { return BoolValue("ExtendFirst"); }
    AutomationParameters& ExtendFirst(bool value) { return SetBool("ExtendFirst", value); }

    bool HasExtensionTime() const { return HasParameter("ExtensionTime"); }
    double ExtensionTime() const { return DoubleValue("ExtensionTime"); }
    AutomationParameters& ExtensionTime(double value) { return SetDouble("ExtensionTime", value); }

    bool HasExtraIMWashes() const { return HasParameter("ExtraIMWashes"); }
    int32_t ExtraIMWashes() const { return IntValue("ExtraIMWashes"); }
    AutomationParameters& ExtraIMWashes(int32_t value) { return SetInt("ExtraIMWashes", value); }

    bool HasHasN2Switch() const { return HasParameter("HasN2Switch"); }
    bool HasN2Switch() const { return BoolValue("HasN2Switch"); }
    AutomationParameters& HasN2Switch(bool value) { return SetBool("HasN2Switch", value); }

    bool HasHQRFMethod() const { return HasParameter("HQRFMethod"); }
    std::string HQRFMethod() const { return Parameter("HQRFMethod"); }
    AutomationParameters& HQRFMethod(const std::string& value)
    {
        return SetString("HQRFMethod", value);
    }

    bool HasImmobilizationTime() const { return HasParameter("ImmobilizationTime"); }
    double ImmobilizationTime() const { return DoubleValue("ImmobilizationTime"); }
    AutomationParameters& ImmobilizationTime(double value)
    {
        return SetDouble("ImmobilizationTime", value);
    }

    bool HasInsertSize() const { return HasParameter("InsertSize"); }
    int32_t InsertSize() const { return IntValue("InsertSize"); }
    AutomationParameters& InsertSize(int32_t value) { return SetInt("InsertSize", value); }

    bool HasMovieLength() const { return HasParameter("MovieLength"); }
    double MovieLength() const { return DoubleValue("MovieLength"); }
    AutomationParameters& MovieLength(double value) { return SetDouble("MovieLength", value); }

    bool HasPCDinPlate() const { return HasParameter("PCDinPlate"); }
    bool PCDinPlate() const { return BoolValue("PCDinPlate"); }
    AutomationParameters& PCDinPlate(bool value) { return SetBool("PCDinPlate", value); }

    bool HasPreExtensionWorkflow() const { return HasParameter("PreExtensionWorkflow"); }
    bool PreExtensionWorkflow() const { return BoolValue("PreExtensionWorkflow"); }
    AutomationParameters& PreExtensionWorkflow(bool value)
    {
        return SetBool("PreExtensionWorkflow", value);
    }

    bool HasSNRCut() const { return HasParameter("SNRCut"); }
    double SNRCut() const { return DoubleValue("SNRCut"); }
    AutomationParameters& SNRCut(double value) { return SetDouble("SNRCut", value); }

    bool HasTipSearchMaxDuration() const { return HasParameter("TipSearchMaxDuration"); }
    int32_t TipSearchMaxDuration() const { return IntValue("TipSearchMaxDuration"); }
    AutomationParameters& TipSearchMaxDuration(int32_t value)
    {
        return SetInt("TipSearchMaxDuration", value);
    }

    bool HasUseStageHotStart() const { return HasParameter("UseStageHotStart"); }
    bool UseStageHotStart() const { return BoolValue("UseStageHotStart"); }
    AutomationParameters& UseStageHotStart(bool value)
    {
        return SetBool("UseStageHotStart", value);
    }

private:
    int32_t IntValue(const std::string& name) const;
    double DoubleValue(const std::string& name) const;
    bool BoolValue(const std::string& name) const;
    AutomationParameters& SetInt(const std::string& name, int32_t value);
    AutomationParameters& SetDouble(const std::string& name, double value);
    AutomationParameters& SetBool(const std::string& name, bool value);
    AutomationParameters& SetString(const std::string& name, const std::string& value);
};

}  // namespace BAM
}  // namespace Nuvora
