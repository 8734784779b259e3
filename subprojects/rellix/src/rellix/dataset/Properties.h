#pragma once

#include "rellix/dataset/DataSetList.h"
#include "rellix/dataset/Property.h"

namespace Nuvora {
namespace BAM {

/// "Properties": the conditions of one filter; a record passes the filter
/// when it meets all of them.
class Properties : public internal::EditableDataSetList<Property> {
public:
    Properties() : EditableDataSetList{"Properties", SchemaNamespace::BASE_DATA_MODEL} {}
    explicit Properties(internal::FromInputXml tag)
        : EditableDataSetList{"", tag, SchemaNamespace::BASE_DATA_MODEL}
    {
    }
};

}  // namespace BAM
}  // namespace Nuvora
