#pragma once

#include "rellix/dataset/DataSetElement.h"
#include "rellix/dataset/Properties.h"

namespace Nuvora {
namespace BAM {

/// "Filter": one filter of a dataset, the list of its properties.
class Filter : public internal::DataSetElement {
public:
    Filter() : DataSetElement{"Filter", SchemaNamespace::DATASETS} {}
    explicit Filter(internal::FromInputXml tag)
        : DataSetElement{"Filter", tag, SchemaNamespace::DATASETS}
    {
    }

    const BAM::Properties& Properties() const
    {
        return ChildOrEmpty<BAM::Properties>("Properties");
    }
    BAM::Properties& Properties() { return ChildByLabel<BAM::Properties>("Properties"); }
    Filter& Properties(const BAM::Properties& properties)
    {
        SetChild("Properties", properties);
        return *this;
    }
};

}  // namespace BAM
}  // namespace Nuvora
