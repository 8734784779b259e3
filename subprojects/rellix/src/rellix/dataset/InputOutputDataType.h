#pragma once

#include <string>

#include "rellix/dataset/StrictEntityType.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// An entity that names a file: a StrictEntityType whose "ResourceId" is the
/// file name, also when read from XML.
class InputOutputDataType : public StrictEntityType {
public:
    InputOutputDataType(const std::string& typeName, const std::string& filename,
                        const std::string& label, SchemaNamespace ns)
        : StrictEntityType{typeName, label, ns}
    {
        ResourceId(filename);
    }
    InputOutputDataType(const std::string& typeName, const std::string& filename,
                        const std::string& label, FromInputXml tag, SchemaNamespace ns)
        : StrictEntityType{typeName, label, tag, ns}
    {
        ResourceId(filename);
    }
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
