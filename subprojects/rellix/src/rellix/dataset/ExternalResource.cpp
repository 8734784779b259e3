#include "rellix/dataset/ExternalResource.h"

#include "rellix/dataset/DeepCopy.h"
#include "rellix/dataset/ExternalResources.h"
#include "rellix/dataset/ResourceIds.h"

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
    return ChildByLabel<BAM::ExternalResources>("ExternalResources");
}

ExternalResource& ExternalResource::ExternalResources(const BAM::ExternalResources& resources)
{
    SetChild("ExternalResources", resources);
    // The copy shares the given list's resources: they enter this resource
    // as copies of their own.
    internal::DeepenChildren(ChildByLabel<BAM::ExternalResources>("ExternalResources"));
    return *this;
}

std::string ExternalResource::Resolve(const std::string& id) const
{
    return directory_.empty() ? id : internal::ResolveResourceId(id, directory_);
}

BamFile ExternalResource::ToBamFile() const
{
    return BamFile{Resolve(ResourceId())};
}

}  // namespace BAM
}  // namespace Nuvora
