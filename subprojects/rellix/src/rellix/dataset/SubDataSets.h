#pragma once

#include "rellix/dataset/DataSetBase.h"
#include "rellix/dataset/DataSetList.h"

namespace Nuvora {
namespace BAM {

/// "DataSets": the datasets merged into a dataset. Each is kept as a
/// DataSetBase, whatever typed dataset it was; its label tells its type.
class SubDataSets : public internal::EditableDataSetList<DataSetBase> {
public:
    SubDataSets() : EditableDataSetList{"DataSets", SchemaNamespace::DATASETS} {}
    explicit SubDataSets(internal::FromInputXml tag)
        : EditableDataSetList{"", tag, SchemaNamespace::DATASETS}
    {
    }

    /// Appends a deep copy of the dataset.
    SubDataSets& operator+=(const DataSetBase& dataset);
    /// Appends a deep copy of every dataset of the other list, in order; all
    /// are checked to be datasets first (std::bad_cast).
    SubDataSets& operator+=(const SubDataSets& other);
};

}  // namespace BAM
}  // namespace Nuvora
