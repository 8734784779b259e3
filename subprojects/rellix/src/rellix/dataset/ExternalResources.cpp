#include "rellix/dataset/ExternalResources.h"

#include <map>
#include <set>
#include <vector>

#include "rellix/dataset/DeepCopy.h"
#include "rellix/dataset/ResourceIds.h"

namespace Nuvora {
namespace BAM {
namespace {

// The listed resources by id, each with the directories it is listed in: a
// relative id names a file by its resource's directory too, so "reads.bam"
// of two directories is two files. A resource of no directory yet takes the
// receiving dataset's, so it is taken for any listed one of its id.
class Listed {
public:
    explicit Listed(const ExternalResources& list)
    {
        for (const ExternalResource& resource : list) Insert(resource);
    }

    // False when the resource is listed; lists it otherwise.
    bool Insert(const ExternalResource& resource)
    {
        const std::string& id = resource.ResourceId();
        const std::string directory = internal::IsRelativeId(id) ? resource.Directory() : "";
        std::set<std::string>& directories = directoriesById_[id];
        const bool listed = !directories.empty() && (directory.empty() || directories.count("") ||
                                                     directories.count(directory));
        if (!listed) directories.insert(directory);
        return !listed;
    }

private:
    std::map<std::string, std::set<std::string>> directoriesById_;
};

}  // namespace

void ExternalResources::Add(const ExternalResource& resource)
{
    if (Listed{*this}.Insert(resource)) internal::AddDeepCopy(*this, resource);
}

ExternalResources& ExternalResources::operator+=(const ExternalResources& other)
{
    Listed listed{*this};
    std::vector<const ExternalResource*> added;
    for (const ExternalResource& resource : other)
        if (listed.Insert(resource)) added.push_back(&resource);
    // Appending copies only now keeps a merge of a list into itself sound.
    std::vector<std::shared_ptr<internal::DataSetElement>> copies;
    for (const ExternalResource* resource : added) copies.push_back(internal::DeepCopy(*resource));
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
