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
    /// empty one, the mutable form appends one at the end.
    const BAM::ExternalResources& ExternalResources() const;
    BAM::ExternalResources& ExternalResources();
    ExternalResource& ExternalResources(const BAM::ExternalResources& resources);

    /// The directory a relative id names a file in: the path of the dataset
    /// that holds the resource, given to it with the dataset's path
    /// (DataSetBase::SetPath). Empty, the working directory, until then.
    const std::string& Directory() const { return directory_; }
    void SetDirectory(const std::string& directory) { directory_ = directory; }

    /// Opens the resource as a BAM file (with its checks and errors), a
    /// relative id resolved against Directory() as the dataset resolves it.
    BamFile ToBamFile() const;

private:
    std::string directory_;
};

}  // namespace BAM
}  // namespace Nuvora
