#include "rellix/dataset/ExternalResource.h"

#include "rellix/dataset/DeepCopy.h"
#include "rellix/dataset/ExternalResources.h"
#include "rellix/dataset/ResourceIds.h"
#include "rellix/files/FileUtilities.h"

namespace Nuvora {
namespace BAM {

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

ExternalResources& ExternalResource::ExternalResources()
{
    BAM::ExternalResources& resources = ChildByLabel<BAM::ExternalResources>("ExternalResources");
    resources.SetDirectory(directory_);
    return resources;
}

ExternalResource& ExternalResource::ExternalResources(const BAM::ExternalResources& resources)
{
    SetChild("ExternalResources", resources);
    // The copy shares the given list's resources: they enter this resource
    // as copies of their own.
    BAM::ExternalResources& list = ChildByLabel<BAM::ExternalResources>("ExternalResources");
    internal::DeepenChildren(list);
    list.SetDirectory(directory_);
    if (!directory_.empty()) internal::SetResourceDirectories(list, directory_);
    return *this;
}

BamFile ExternalResource::ToBamFile() const
{
    const std::string& directory =
        directory_.empty() ? FileUtilities::CurrentWorkingDirectory() : directory_;
    return BamFile{internal::ResolveResourceId(ResourceId(), directory)};
}

}  // namespace BAM
}  // namespace Nuvora
