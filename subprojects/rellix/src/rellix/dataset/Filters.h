#pragma once

#include "rellix/dataset/DataSetList.h"
#include "rellix/dataset/Filter.h"

namespace Nuvora {
namespace BAM {

/// "Filters": the filters of a dataset; a record passes when it passes any
/// one of them.
class Filters : public internal::EditableDataSetList<Filter> {
public:
    Filters() : EditableDataSetList{"Filters", SchemaNamespace::DATASETS} {}
    explicit Filters(internal::FromInputXml tag)
        : EditableDataSetList{"", tag, SchemaNamespace::DATASETS}
    {
    }

    /// Appends a deep copy of every filter of the other list, in order, also
    /// of filters equal to present ones. Every child of the other is checked
    /// to be a Filter first (std::bad_cast), so a failure appends nothing.
    Filters& operator+=(const Filters& other);
};

}  // namespace BAM
}  // namespace Nuvora
