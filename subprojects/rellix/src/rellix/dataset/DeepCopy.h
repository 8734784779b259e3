#pragma once

#include <memory>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

class DataSetBase;

namespace internal {

/// A copy of the element and of its whole subtree, each node of the same
/// class as its source, sharing nothing with it. Merges append deep copies
/// so that editing the merged dataset never edits the one merged in (a plain
/// copy would share its children). Empty child pointers stay empty. Throws
/// std::logic_error for a class the dataset model does not define.
std::shared_ptr<DataSetElement> DeepCopy(const DataSetElement& element);

/// Appends a deep copy of the element to the parent's children.
void AddDeepCopy(DataSetElement& parent, const DataSetElement& element);

/// Replaces the children of the element by deep copies of themselves.
void DeepenChildren(DataSetElement& element);

/// A deep copy of the dataset as the generic dataset class, with its path,
/// namespace table and flag, as a sub-dataset list holds it. Its resources
/// keep their directories; one that has none (pushed in past its list) takes
/// its dataset's path now that it enters another list.
std::shared_ptr<DataSetBase> DeepCopyAsBase(const DataSetBase& dataset);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
