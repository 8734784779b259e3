#pragma once

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

/// "FileIndices": the index files of an external resource.
class FileIndices : public internal::DataSetElement {
public:
    FileIndices() : DataSetElement{"FileIndices", SchemaNamespace::BASE_DATA_MODEL} {}
    explicit FileIndices(internal::FromInputXml tag)
        : DataSetElement{"", tag, SchemaNamespace::BASE_DATA_MODEL}
    {
    }
};

}  // namespace BAM
}  // namespace Nuvora
