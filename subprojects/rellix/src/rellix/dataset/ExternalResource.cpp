/*
 * Constructs external resources and gives them directory handling. A resource holds the directory
 * its relative ids resolve against, passes it to its nested list as that list's home, and on
 * assignment takes or keeps a directory.
 */
#include "rellix/dataset/ExternalResource.h"

#include "rellix/dataset/ExternalResources.h"
#include "rellix/dataset/ResourceIds.h"

namespace Nuvora {
namespace BAM {

// Delegates with a fixed meta type and the BAM file's own file name as the id.
ExternalResource::ExternalResource(const BamFile& bamFile)
    : ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", bamFile.Filename()}
{
}

ExternalResource::ExternalResource(const std::string& metaType, const std::string& filename)
    : IndexedDataType{metaType, filename, "ExternalResource", SchemaNamespace::BASE_DATA_MODEL}
{
}

ExternalResource::ExternalResource(const std::string& metaType, const std::string& filename,
                                   internal::FromInputXml tag)
    : IndexedDataType{metaType, filename, "ExternalResource", tag, SchemaNamespace::BASE_DATA_MODEL}
{
}

const ExternalResources& ExternalResource::ExternalResources() const
{
    return ChildOrEmpty<BAM::ExternalResources>("ExternalResources");
}

ExternalResource& ExternalResource::operator=(const ExternalResource& other)
{
    if (this == &other) return *this;
    const std::string directory = directory_;
    IndexedDataType::operator=(other);
    // Takes the source's directory, or keeps this one's when the source has none: this at /a and a
    // source with none stays /a; a source at /b makes it /b.
    directory_ = other.directory_.empty() ? directory : other.directory_;
    return *this;
}

ExternalResources& ExternalResource::ExternalResources()
{
    // Adds the list if it is absent, then gives it this resource's directory as home unless it
    // already has one, so nested resources without a directory resolve as their parent does.
    BAM::ExternalResources& nested = ChildByLabel<BAM::ExternalResources>("ExternalResources");
    nested.TakeHome(directory_);
    return nested;
}

ExternalResource& ExternalResource::ExternalResources(const BAM::ExternalResources& resources)
{
    SetChild("ExternalResources", resources);
    // Going through the mutable accessor sets the stored list's home first; AdoptChildren then
    // deep-copies its children and gives a directory to each that lacks one.
    ExternalResources().AdoptChildren();
    return *this;
}

std::string ExternalResource::Resolve(const std::string& id) const
{
    // With no directory yet, the id is returned as stored: "a.bam" stays "a.bam".
    return directory_.empty() ? id : internal::ResolveResourceId(id, directory_);
}

BamFile ExternalResource::ToBamFile() const
{
    // Opens the file named by this resource's own id, resolved against its directory.
    return BamFile{Resolve(ResourceId())};
}

}  // namespace BAM
}  // namespace Nuvora
