#pragma once

#include "rellix/dataset/AutomationParameters.h"
#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

/// "Automation": the automation of a collection's run, with its parameters.
class Automation : public internal::DataSetElement {
public:
    Automation() : DataSetElement{"Automation", SchemaNamespace::COLLECTION_METADATA} {}
    explicit Automation(internal::FromInputXml tag)
        : DataSetElement{"", tag, SchemaNamespace::COLLECTION_METADATA}
    {
    }

    bool HasAutomationParameters() const { return IndexOfChild("AutomationParameters") != -1; }

    /// The read form answers an absent child with an empty
    /// AutomationParameters; the mutable form appends one.
    const BAM::AutomationParameters& AutomationParameters() const
    {
        return ChildOrEmpty<BAM::AutomationParameters>("AutomationParameters");
    }
    BAM::AutomationParameters& AutomationParameters()
    {
        return ChildByLabel<BAM::AutomationParameters>("AutomationParameters");
    }
    Automation& AutomationParameters(const BAM::AutomationParameters& parameters)
    {
        SetChild("AutomationParameters", parameters);
        return *this;
    }
};

}  // namespace BAM
}  // namespace Nuvora
