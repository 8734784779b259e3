/*
 * Implements the resource list's entry rules. Add resolves a resource's file, skips it when the
 * file is already listed, and otherwise appends a deep copy with its directory set. The entry
 * directory is the list's home when it has one, and otherwise the working directory at that
 * moment. AdoptChildren, AddChild and the push and insert of Entries also pass children through
 * EnterResources with that directory.
 */
#include "rellix/dataset/ExternalResources.h"

#include <vector>

#include "rellix/dataset/DeepCopy.h"
#include "rellix/dataset/ResourceIds.h"
#include "rellix/files/FileUtilities.h"

namespace Nuvora {
namespace BAM {

ExternalResources& ExternalResources::operator=(const ExternalResources& other)
{
    if (this == &other) return *this;
    DataSetList::operator=(other);
    // The listed-file record is copied with the children, while home_ is left as it was.
    listed_ = other.listed_;
    return *this;
}

void ExternalResources::SetHome(const std::string& directory)
{
    // A home is kept real already: the dataset hands its path at each call.
    if (directory == home_) return;
    // RealDirectory runs only when the path changes, so repeated calls with one path cost only a
    // string compare. An empty path clears the home.
    home_ = directory.empty() ? directory : internal::RealDirectory(directory);
}

void ExternalResources::Add(const ExternalResource& resource)
{
    const std::string directory =
        resource.Directory().empty() ? EntryDirectory() : resource.Directory();
    // Resolves against the resource's own directory, or the entry directory for one that has none,
    // so the check compares the files that would actually be named.
    const std::string file = internal::ResolveResourceId(resource.ResourceId(), directory);
    if (listed_.Lists(DataSetElement::Children(), file)) return;
    std::shared_ptr<internal::DataSetElement> copy = internal::DeepCopy(resource);
    // The copy's directory-less resources take the same directory the duplicate check used.
    internal::EnterResources(*copy, directory);
    DataSetElement::Children().push_back(std::move(copy));
}

ExternalResources& ExternalResources::operator+=(const ExternalResources& other)
{
    // Read in full first; a merge of a list into itself adds nothing.
    std::vector<const ExternalResource*> theirs;
    theirs.reserve(other.ChildCount());
    for (const ExternalResource& resource : other) theirs.push_back(&resource);
    for (const ExternalResource* resource : theirs) Add(*resource);
    return *this;
}

std::vector<BamFile> ExternalResources::BamFiles() const
{
    std::vector<BamFile> files;
    files.reserve(ChildCount());
    for (const ExternalResource& resource : *this) files.push_back(resource.ToBamFile());
    return files;
}

void ExternalResources::AdoptChildren()
{
    internal::DeepenChildren(*this);
    internal::EnterResources(*this, EntryDirectory());
}

std::string ExternalResources::EntryDirectory() const
{
    // The working directory is read at each call, so a list without a home gives each resource the
    // directory current at its own entry.
    return home_.empty() ? FileUtilities::CurrentWorkingDirectory() : home_;
}

void ExternalResources::Enter(DataSetElement& child) const
{
    internal::EnterResources(child, EntryDirectory());
}

void ExternalResources::Entries::push_back(value_type child)
{
    // An empty pointer is stored without entering the list.
    if (child) list_.Enter(*child);
    Items().push_back(std::move(child));
}

ExternalResources::Entries::const_iterator ExternalResources::Entries::insert(
    const const_iterator position, value_type child)
{
    if (child) list_.Enter(*child);
    return Items().insert(position, std::move(child));
}

}  // namespace BAM
}  // namespace Nuvora
