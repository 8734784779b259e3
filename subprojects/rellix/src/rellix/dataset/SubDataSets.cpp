#include "rellix/dataset/SubDataSets.h"

#include <vector>

#include "rellix/dataset/DeepCopy.h"
#include "rellix/dataset/ResourceIds.h"

namespace Nuvora {
namespace BAM {
namespace {

// Its resources keep their directories; those it has taken in no dataset
// yet take its path.
std::shared_ptr<internal::DataSetElement> DeepCopyAsBase(const DataSetBase& dataset)
{
    auto copy = std::make_shared<DataSetBase>(dataset);
    internal::DeepenChildren(*copy);
    internal::TakeInResources(*copy, copy->Path());
    return copy;
}

}  // namespace

SubDataSets& SubDataSets::operator+=(const DataSetBase& dataset)
{
    Children().push_back(DeepCopyAsBase(dataset));
    return *this;
}

SubDataSets& SubDataSets::operator+=(const SubDataSets& other)
{
    std::vector<std::shared_ptr<internal::DataSetElement>> copies;
    for (const DataSetBase& dataset : other) copies.push_back(DeepCopyAsBase(dataset));
    for (auto& copy : copies) Children().push_back(std::move(copy));
    return *this;
}

}  // namespace BAM
}  // namespace Nuvora
