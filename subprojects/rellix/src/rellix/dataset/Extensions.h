#pragma once

#include "rellix/dataset/DataSetList.h"
#include "rellix/dataset/ExtensionElement.h"

namespace Nuvora {
namespace BAM {

/// "Extensions": the extension elements of an entity. Read-only as a list:
/// its entries come from documents.
class Extensions : public internal::DataSetList<ExtensionElement> {
public:
    Extensions() : DataSetList{"Extensions", SchemaNamespace::BASE_DATA_MODEL} {}
    explicit Extensions(internal::FromInputXml tag)
        : DataSetList{"", tag, SchemaNamespace::BASE_DATA_MODEL}
    {
    }
};

}  // namespace BAM
}  // namespace Nuvora
