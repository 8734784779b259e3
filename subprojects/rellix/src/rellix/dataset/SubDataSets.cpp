#include "rellix/dataset/SubDataSets.h"

#include <vector>

#include "rellix/dataset/DeepCopy.h"

namespace Nuvora {
namespace BAM {
namespace {

std::shared_ptr<internal::DataSetElement> DeepCopyAsBase(const DataSetBase& dataset)
{
    auto copy = std::make_shared<DataSetBase>(dataset);
    internal::DeepenChildren(*copy);
    return copy;
}

}  // namespace

SubDataSets& SubDataSets::operator+=(const DataSetBase& dataset)
{
    auto copy = DeepCopyAsBase(dataset);
    Children().push_back(std::move(copy));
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
