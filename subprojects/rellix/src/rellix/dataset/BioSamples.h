#pragma once

#include "rellix/dataset/BioSample.h"
#include "rellix/dataset/DataSetList.h"

namespace Nuvora {
namespace BAM {

/// "BioSamples": the samples of a dataset.
class BioSamples : public internal::EditableDataSetList<BioSample> {
public:
    BioSamples() : EditableDataSetList{"BioSamples", SchemaNamespace::SAMPLE_INFO} {}
    explicit BioSamples(internal::FromInputXml tag)
        : EditableDataSetList{"", tag, SchemaNamespace::SAMPLE_INFO}
    {
    }
};

}  // namespace BAM
}  // namespace Nuvora
