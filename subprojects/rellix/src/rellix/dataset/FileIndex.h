#pragma once

#include <string>

#include "rellix/dataset/InputOutputDataType.h"

namespace Nuvora {
namespace BAM {

/// "FileIndex": one index file of an external resource; its "ResourceId" is
/// the index file's name.
class FileIndex : public internal::InputOutputDataType {
public:
    FileIndex(const std::string& metaType, const std::string& filename)
        : InputOutputDataType{metaType, filename, "FileIndex", SchemaNamespace::BASE_DATA_MODEL}
    {
    }
    /// The type name is not stored: the document supplies the attributes.
    FileIndex(const std::string& metaType, const std::string& filename, internal::FromInputXml tag)
        : InputOutputDataType{metaType, filename, "FileIndex", tag,
                              SchemaNamespace::BASE_DATA_MODEL}
    {
    }
};

}  // namespace BAM
}  // namespace Nuvora
