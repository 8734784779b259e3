#pragma once

#include <string>
#include <vector>

#include "rellix/dataset/DataSetList.h"
#include "rellix/dataset/ExternalResource.h"

namespace Nuvora {
namespace BAM {

/// "ExternalResources": the data files of a dataset, or those nested below
/// one resource. A file is listed at most once: adding or merging a resource
/// whose "ResourceId" equals a listed one (same bytes, and the same directory
/// for a relative id) does nothing.
///
/// A resource entering the list keeps its directory (see
/// ExternalResource::Directory), and so names the file it named.
class ExternalResources : public internal::DataSetList<ExternalResource> {
public:
    ExternalResources() : DataSetList{"ExternalResources", SchemaNamespace::BASE_DATA_MODEL} {}
    explicit ExternalResources(internal::FromInputXml tag)
        : DataSetList{"", tag, SchemaNamespace::BASE_DATA_MODEL}
    {
    }

    /// Appends a deep copy unless a listed resource has the same id.
    void Add(const ExternalResource& resource);
    /// Removes every child equal to the resource.
    void Remove(const ExternalResource& resource) { RemoveChild(resource); }

    /// Appends a deep copy of each resource of the other list whose id is not
    /// listed yet, in the other's order, the first of equal ids only. Both
    /// lists are read in full first (std::bad_cast for a child that is not a
    /// resource), so a failure appends nothing.
    ExternalResources& operator+=(const ExternalResources& other);

    /// Every resource opened as a BAM file (ExternalResource::ToBamFile), in
    /// order; the first that fails ends the call with its error.
    std::vector<BamFile> BamFiles() const;
};

}  // namespace BAM
}  // namespace Nuvora
