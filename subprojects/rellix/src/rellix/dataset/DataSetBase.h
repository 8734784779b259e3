#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "rellix/dataset/DataSetMetadata.h"
#include "rellix/dataset/ExternalResources.h"
#include "rellix/dataset/Filters.h"
#include "rellix/dataset/NamespaceTable.h"
#include "rellix/dataset/StrictEntityType.h"

namespace Nuvora {
namespace BAM {

class SubDataSets;

/// The root element of a dataset document ("DataSet", the generic dataset,
/// or one of the typed datasets derived from it), with the document's
/// namespace table, its path and whether it was loaded from an XML file.
///
/// Its typed children are the resources, filters, metadata and sub-datasets.
/// A copy shares the children of its source, as every element does.
class DataSetBase : public internal::StrictEntityType {
public:
    DataSetBase();
    explicit DataSetBase(internal::FromInputXml tag);
    DataSetBase(const std::string& metaType, const std::string& label, SchemaNamespace ns);
    /// The type name is not stored: the document supplies the attributes.
    DataSetBase(const std::string& metaType, const std::string& label, internal::FromInputXml tag,
                SchemaNamespace ns);

    /// A new root of the type named exactly ("DataSet", "SubreadSet", ...);
    /// std::runtime_error "unsupported type" for any other name.
    static std::shared_ptr<DataSetBase> Create(const std::string& typeName);
    static std::shared_ptr<DataSetBase> Create(const std::string& typeName,
                                               internal::FromInputXml tag);

    const NamespaceTable& Namespaces() const { return namespaces_; }
    NamespaceTable& Namespaces() { return namespaces_; }

    /// The dataset's directory, absolute as the file system names it (links
    /// resolved): that of the document it was read from (a dataset nested in
    /// a document too), else the working directory when it was made.
    /// Resources the program makes take it when they enter the dataset's
    /// list (ExternalResources::Home).
    const std::string& Path() const { return path_; }
    /// Stores the directory as Path() names it (see internal::RealDirectory);
    /// resources that enter the dataset's list from then on take it. The
    /// resources listed keep their directories.
    void SetPath(const std::string& path);

    bool ReadFromXmlFile() const { return readFromXmlFile_; }
    void SetReadFromXmlFile(bool readFromXmlFile) { readFromXmlFile_ = readFromXmlFile; }

    /// The read form throws std::out_of_range when the root lists no
    /// resources. The mutable form hands out the list as the place whose
    /// entering resources take the dataset's path when they have no directory
    /// (ExternalResources::Home); the setter's resources enter it so.
    const BAM::ExternalResources& ExternalResources() const;
    BAM::ExternalResources& ExternalResources();
    DataSetBase& ExternalResources(const BAM::ExternalResources& resources);

    const BAM::Filters& Filters() const;
    BAM::Filters& Filters();
    DataSetBase& Filters(const BAM::Filters& filters);

    /// The mutable form appends metadata with empty "TotalLength" and
    /// "NumRecords" when absent.
    const DataSetMetadata& Metadata() const;
    DataSetMetadata& Metadata();
    DataSetBase& Metadata(const DataSetMetadata& metadata);

    const BAM::SubDataSets& SubDataSets() const;
    BAM::SubDataSets& SubDataSets();
    DataSetBase& SubDataSets(const BAM::SubDataSets& subDataSets);

    /// Merges the other dataset into this one: its counts are added, its new
    /// resources and all its filters appended, and a deep copy of it is
    /// appended as a sub-dataset; its resources keep their directories. The
    /// other must be of this root's type or the generic "DataSet", must list
    /// resources, must not be this root, and its counts must add up; all of
    /// it is checked before anything changes (std::runtime_error,
    /// std::out_of_range or std::bad_cast otherwise).
    DataSetBase& operator+=(const DataSetBase& other);

    /// The others merged in turn, as by operator+= each, in time linear in
    /// their number and size. All of them are checked before anything
    /// changes.
    DataSetBase& Merge(const std::vector<const DataSetBase*>& others);

    /// Write the dataset as XML (see DataSetIO::ToFile and ToStream); path
    /// mode 0 writes resource ids as full paths.
    void SaveToFile(const std::string& filename, int32_t pathMode) const;
    void SaveToStream(std::ostream& out, int32_t pathMode) const;

private:
    /// The children a merge reads are of their classes (UnexpectedChildClass
    /// otherwise).
    void CheckMergeInto() const;
    void CheckMerge(const DataSetBase& other) const;

    NamespaceTable namespaces_;
    std::string path_;
    bool readFromXmlFile_ = false;
};

namespace internal {

/// A new root of the type named exactly, as DataSetBase::Create makes it,
/// owned by the caller alone.
std::unique_ptr<DataSetBase> MakeDataSet(const std::string& typeName);

}  // namespace internal

}  // namespace BAM
}  // namespace Nuvora
