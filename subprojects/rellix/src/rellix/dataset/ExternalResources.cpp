#include "rellix/dataset/ExternalResources.h"

#include <set>
#include <vector>

#include "rellix/dataset/DeepCopy.h"
#include "rellix/dataset/ResourceIds.h"
#include "rellix/files/FileUtilities.h"

namespace Nuvora {
namespace BAM {
namespace {

std::set<std::string> ResourceIds(const ExternalResources& resources)
{
    std::set<std::string> ids;
    for (const ExternalResource& resource : resources) ids.insert(resource.ResourceId());
    return ids;
}

}  // namespace

std::shared_ptr<internal::DataSetElement> ExternalResources::Entering(
    const ExternalResource& resource) const
{
    // A deep copy: the directories given below it must not reach the
    // resources of the list or dataset it came from.
    std::shared_ptr<internal::DataSetElement> copy = internal::DeepCopy(resource);
    internal::SetResourceDirectories(
        *copy, directory_.empty() ? FileUtilities::CurrentWorkingDirectory() : directory_);
    return copy;
}

void ExternalResources::Add(const ExternalResource& resource)
{
    if (ResourceIds(*this).count(resource.ResourceId()) == 0)
        Children().push_back(Entering(resource));
}

ExternalResources& ExternalResources::operator+=(const ExternalResources& other)
{
    std::set<std::string> ids = ResourceIds(*this);
    std::vector<const ExternalResource*> added;
    for (const ExternalResource& resource : other)
        if (ids.insert(resource.ResourceId()).second) added.push_back(&resource);
    // Appending copies only now keeps a merge of a list into itself sound.
    std::vector<std::shared_ptr<internal::DataSetElement>> copies;
    for (const ExternalResource* resource : added) copies.push_back(Entering(*resource));
    for (auto& copy : copies) Children().push_back(std::move(copy));
    return *this;
}

std::vector<BamFile> ExternalResources::BamFiles() const
{
    std::vector<BamFile> files;
    files.reserve(ChildCount());
    for (const ExternalResource& resource : *this) files.push_back(resource.ToBamFile());
    return files;
}

}  // namespace BAM
}  // namespace Nuvora
