#pragma once

#include <string>

#include "rellix/bamio/BamFile.h"
#include "rellix/dataset/IndexedDataType.h"

namespace Nuvora {
namespace BAM {

class ExternalResources;

/// "ExternalResource": one data file of a dataset ("ResourceId" is its name,
/// relative names being relative to Directory()), with its index files and
/// resources nested below it.
class ExternalResource : public internal::IndexedDataType {
public:
    /// A BAM file of subreads, named as the file object names it.
    explicit ExternalResource(const BamFile& bamFile);
    ExternalResource(const std::string& metaType, const std::string& filename);
    /// The type name is not stored: the document supplies the attributes.
    ExternalResource(const std::string& metaType, const std::string& filename,
                     internal::FromInputXml tag);

    /// The nested resources; the read form answers an absent list with an
    /// empty one, the mutable form appends one at the end. Resources entering
    /// the nested list take this resource's directory.
    const BAM::ExternalResources& ExternalResources() const;
    BAM::ExternalResources& ExternalResources();
    ExternalResource& ExternalResources(const BAM::ExternalResources& resources);

    /// A copy keeps the source's directory. An assignment, which puts
    /// another resource in this one's place, takes the source's directory,
    /// or keeps this one's when the source has none.
    ExternalResource(const ExternalResource&) = default;
    ExternalResource& operator=(const ExternalResource& other);

    /// The one place that holds the directory a relative id (its own and its
    /// file indices') names a file in: absolute, as the file system names it,
    /// so that a later change of working directory changes nothing. Fixed
    /// when the resource enters a resource list, by whatever way, and never
    /// changed afterwards: the directory of the document it was read from,
    /// or of the dataset it was taken from, which it keeps wherever it goes
    /// (Add, +=, copies, merges, sub-datasets); a resource the program makes
    /// takes the receiving list's (ExternalResources::Home). Empty while the
    /// resource has entered no list.
    const std::string& Directory() const { return directory_; }
    /// Takes the directory unless the resource has one.
    void TakeDirectory(const std::string& directory)
    {
        if (directory_.empty()) directory_ = directory;
    }

    /// The id (this resource's or one of its file indices') as a file name:
    /// resolved against Directory() (see internal::ResolveResourceId); as
    /// stored while the resource has entered no list.
    std::string Resolve(const std::string& id) const;

    /// Opens the resource as a BAM file (with its checks and errors), named
    /// as Resolve names it.
    BamFile ToBamFile() const;

private:
    std::string directory_;
};

}  // namespace BAM
}  // namespace Nuvora
