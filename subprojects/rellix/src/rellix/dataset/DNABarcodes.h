#pragma once

#include "rellix/dataset/DNABarcode.h"
#include "rellix/dataset/DataSetList.h"

namespace Nuvora {
namespace BAM {

/// "DNABarcodes": the barcodes of one sample.
class DNABarcodes : public internal::EditableDataSetList<DNABarcode> {
public:
    DNABarcodes() : EditableDataSetList{"DNABarcodes", SchemaNamespace::SAMPLE_INFO} {}
    explicit DNABarcodes(internal::FromInputXml tag)
        : EditableDataSetList{"", tag, SchemaNamespace::SAMPLE_INFO}
    {
    }
};

}  // namespace BAM
}  // namespace Nuvora
