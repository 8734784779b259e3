#pragma once

#include "rellix/dataset/DataSetList.h"
#include "rellix/dataset/FileIndex.h"

namespace Nuvora {
namespace BAM {

/// "FileIndices": the index files of an external resource.
class FileIndices : public internal::EditableDataSetList<FileIndex> {
public:
    FileIndices() : EditableDataSetList{"FileIndices", SchemaNamespace::BASE_DATA_MODEL} {}
    explicit FileIndices(internal::FromInputXml tag)
        : EditableDataSetList{"", tag, SchemaNamespace::BASE_DATA_MODEL}
    {
    }
};

}  // namespace BAM
}  // namespace Nuvora
