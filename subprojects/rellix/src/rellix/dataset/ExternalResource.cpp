#include "rellix/dataset/ExternalResource.h"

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
    return *this;
}

BamFile ExternalResource::ToBamFile() const
{
    if (directory_.empty()) return BamFile{ResourceId()};
    return BamFile{internal::ResolveResourceId(ResourceId(), directory_)};
}

}  // namespace BAM
}  // namespace Nuvora
