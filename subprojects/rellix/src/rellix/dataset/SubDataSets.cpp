/*
 * Appends deep copies, each held as a DataSetBase, to the list's children.
 */
#include "rellix/dataset/SubDataSets.h"

#include <vector>

#include "rellix/dataset/DeepCopy.h"

namespace Nuvora {
namespace BAM {

SubDataSets& SubDataSets::operator+=(const DataSetBase& dataset)
{
    Children().push_back(internal::DeepCopyAsBase(dataset));
    return *this;
}

SubDataSets& SubDataSets::operator+=(const SubDataSets& other)
{
    // Copying everything before appending anything leaves this list unchanged when a copy throws,
    // and lets a list be added to itself.
    std::vector<std::shared_ptr<DataSetBase>> copies;
    for (const DataSetBase& dataset : other) copies.push_back(internal::DeepCopyAsBase(dataset));
    for (auto& copy : copies) Children().push_back(std::move(copy));
    return *this;
}

}  // namespace BAM
}  // namespace Nuvora
