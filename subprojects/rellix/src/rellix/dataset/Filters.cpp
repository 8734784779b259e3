/*
 * Copies every filter of the other list before appending any, so a failed copy or cast leaves this
 * list unchanged, and appending a list to itself copies each filter once.
 */
#include "rellix/dataset/Filters.h"

#include <vector>

#include "rellix/dataset/DeepCopy.h"

namespace Nuvora {
namespace BAM {

Filters& Filters::operator+=(const Filters& other)
{
    std::vector<std::shared_ptr<internal::DataSetElement>> copies;
    for (const Filter& filter : other) copies.push_back(internal::DeepCopy(filter));
    for (auto& copy : copies) Children().push_back(std::move(copy));
    return *this;
}

}  // namespace BAM
}  // namespace Nuvora
