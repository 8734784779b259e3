#pragma once

#include <string>

#include "rellix/bamio/BamFile.h"
#include "rellix/dataset/IndexedDataType.h"

namespace Nuvora {
namespace BAM {

class ExternalResources;

/// "ExternalResource": one data file of a dataset ("ResourceId" is its name,
/// relative names being relative to the dataset's path), with its index
/// files and resources nested below it.
class ExternalResource : public internal::IndexedDataType {
public:
    /// A BAM file of subreads, named as the file object names it.
    explicit ExternalResource(const BamFile& bamFile);
    ExternalResource(const std::string& metaType, const std::string& filename);
    /// The type name is not stored: the document supplies the attributes.
    ExternalResource(const std::string& metaType, const std::string& filename,
                     internal::FromInputXml tag);

    /// The nested resources; the read form answers an absent list with an
    /// empty one, the mutable form appends one at the end. Resources added
    /// to them take this resource's directory (none while it has none).
    const BAM::ExternalResources& ExternalResources() const;
    BAM::ExternalResources& ExternalResources();
    ExternalResource& ExternalResources(const BAM::ExternalResources& resources);

    /// The directory a relative id names a file in, fixed when the resource
    /// enters a dataset: the path of the dataset it was loaded into, or of
    /// the dataset whose list it was added to (ExternalResources::Add), an
    /// absolute path as the file system names it, so that a later change of
    /// working directory changes nothing. Empty until then.
    const std::string& Directory() const { return directory_; }
    void SetDirectory(const std::string& directory) { directory_ = directory; }

    /// Opens the resource as a BAM file (with its checks and errors), a
    /// relative id resolved against Directory() as the dataset resolves it,
    /// against the working directory while there is none.
    BamFile ToBamFile() const;

private:
    std::string directory_;
};

}  // namespace BAM
}  // namespace Nuvora
