#pragma once

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

/// "Extensions": the extension elements of an entity.
class Extensions : public internal::DataSetElement {
public:
    Extensions() : DataSetElement{"Extensions", SchemaNamespace::BASE_DATA_MODEL} {}
    explicit Extensions(internal::FromInputXml tag)
        : DataSetElement{"", tag, SchemaNamespace::BASE_DATA_MODEL}
    {
    }
};

}  // namespace BAM
}  // namespace Nuvora
