#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/GenomicInterval.h"
#include "rellix/bamio/BamFile.h"
#include "rellix/dataset/DataSetBase.h"
#include "rellix/dataset/DataSetKind.h"
#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TimeStamps.h"
#include "rellix/header/BamHeader.h"

namespace Nuvora {
namespace BAM {

/// A dataset document: a typed set of BAM or FASTA resources with metadata,
/// filters and the datasets merged into it, made from a kind, a BAM file, a
/// file name (".xml", ".fofn", ".bam", ".fasta" or ".fa", see DataSetIO) or
/// a list of them, and saved as dataset XML.
///
/// It owns its root element alone, and a copy is deep. A relative resource id
/// is relative to its resource's directory (ExternalResource::Directory),
/// fixed when the resource enters a list: the directory of the XML file it
/// was read from, or the path of the dataset the program added it to (the
/// working directory for a list in no dataset), kept through copies, merges,
/// sub-datasets and saves, so that an id names one file wherever it goes and
/// whenever it is asked. The dataset's path is an XML file's directory for a
/// dataset read from one (and for the datasets nested in it), the working
/// directory for the other inputs, absolute so that a later change of
/// working directory changes nothing.
///
/// The getters of attributes and children are the same on a const dataset
/// and give modifiable references: reading an absent one adds it empty, and
/// it is then saved with the dataset. Setters return the dataset.
///
/// A moved-from dataset may only be destroyed or assigned to.
class DataSet {
public:
    using TimePoint = internal::TimePoint;

    // --- construction, copying and merging ---

    /// A new, empty dataset of the kind; std::runtime_error for a value that
    /// is not a kind.
    explicit DataSet(DataSetKind kind = DataSetKind::GENERIC);
    /// A subread set, or an alignment set when the file is coordinate-sorted,
    /// listing the file.
    explicit DataSet(const BamFile& bamFile);
    /// The dataset of one file name; one read from XML keeps its resource ids
    /// as stored when saved.
    explicit DataSet(const std::string& filename);
    /// The datasets of the names merged, in order, into the first.
    explicit DataSet(const std::vector<std::string>& filenames);

    /// Reads the dataset from XML text; its path is the working directory.
    static DataSet FromXml(const std::string& xml);

    /// A deep copy, element by element; it keeps the other's path and
    /// read-from-XML flag, and its resources their directories.
    DataSet(const DataSet& other);
    DataSet& operator=(const DataSet& other);
    DataSet(DataSet&& other) noexcept;
    DataSet& operator=(DataSet&& other) noexcept;
    ~DataSet();

    /// Merges the other into this dataset (see DataSetBase::operator+=): it
    /// must be of this kind or generic, and not this dataset itself; its
    /// counts are added, its new resources and all its filters appended, and
    /// a copy of it becomes a sub-dataset.
    DataSet& operator+=(const DataSet& other);

    // --- kind ---

    /// The root's local name ("SubreadSet", also for "nvds:SubreadSet").
    std::string TypeName() const;
    /// std::out_of_range when the root's name is not a kind's name.
    DataSetKind Type() const;
    /// Renames the root after the kind; it keeps its class, attributes
    /// ("MetaType" too) and children.
    void Type(DataSetKind kind);

    /// std::runtime_error for a value that is not a kind.
    static std::string TypeToName(DataSetKind kind);
    /// The exact, case-sensitive name; std::out_of_range for any other.
    static DataSetKind NameToType(const std::string& typeName);

    // --- root attributes ---

    std::string& CreatedAt() const;
    DataSet& CreatedAt(const std::string& value);
    std::string& Format() const;
    DataSet& Format(const std::string& value);
    std::string& MetaType() const;
    DataSet& MetaType(const std::string& value);
    std::string& ModifiedAt() const;
    DataSet& ModifiedAt(const std::string& value);
    std::string& Name() const;
    DataSet& Name(const std::string& value);
    std::string& ResourceId() const;
    DataSet& ResourceId(const std::string& value);
    std::string& Tags() const;
    DataSet& Tags(const std::string& value);
    std::string& TimeStampedName() const;
    DataSet& TimeStampedName(const std::string& value);
    std::string& UniqueId() const;
    DataSet& UniqueId(const std::string& value);
    std::string& Version() const;
    DataSet& Version(const std::string& value);
    std::string& Attribute(const std::string& name) const;
    DataSet& Attribute(const std::string& name, const std::string& value);

    // --- root children; a setter copies the element onto the child ---

    BAM::Extensions& Extensions() const;
    DataSet& Extensions(const BAM::Extensions& extensions);
    BAM::ExternalResources& ExternalResources() const;
    DataSet& ExternalResources(const BAM::ExternalResources& resources);
    BAM::Filters& Filters() const;
    DataSet& Filters(const BAM::Filters& filters);
    DataSetMetadata& Metadata() const;
    DataSet& Metadata(const DataSetMetadata& metadata);
    BAM::SubDataSets& SubDataSets() const;
    DataSet& SubDataSets(const BAM::SubDataSets& subDataSets);

    const NamespaceTable& Namespaces() const;
    NamespaceTable& Namespaces();

    /// The dataset's directory, absolute and as the file system names it
    /// (links resolved); resources the program adds take it.
    const std::string& Path() const;

    // --- files ---

    /// The id as a file name: a leading "file://" dropped, absolute and empty
    /// ids and ids with another URI scheme ("https://...") as they are, others
    /// joined to the path (a leading "./" dropped).
    std::string ResolvePath(const std::string& resourceId) const;

    /// The resolved ids of the top-level resources, in order, each as
    /// ExternalResource::Resolve names it (and ToBamFile opens it).
    std::vector<std::string> ResolvedResourceIds() const;
    /// Those whose "MetaType" contains "bam", in any letter case.
    std::vector<std::string> BamFilenames() const;
    /// Those whose "MetaType" contains "fasta", in any letter case.
    std::vector<std::string> FastaFiles() const;
    /// Every file the dataset names, resolved: each top-level resource, then
    /// its index files, then its nested resources in the same way.
    std::vector<std::string> AllFiles() const;

    /// The BAM files of BamFilenames, opened and checked in order; the first
    /// that fails ends the call with its error.
    std::vector<BamFile> BamFiles() const;
    /// The headers of the BAM files merged in order (see BamHeader).
    BamHeader MergedHeader() const;

    // --- from the BAM files' headers ---

    /// The reference regions that the filters select, over the sequences of
    /// the BAM files' headers (see internal::FilterIntervals): every whole
    /// sequence when there is no filter, else per sequence in byte order of
    /// names the union of its filters' intervals. Adds an empty "Filters"
    /// element when there is none.
    std::vector<Data::GenomicInterval> GenomicIntervals() const;
    /// The sequencing chemistries of every read group of the BAM files, each
    /// once; std::runtime_error when a file has no format version.
    std::set<std::string> SequencingChemistries() const;

    // --- saving ---

    /// Path mode 0 writes resource ids as full paths, unless the dataset was
    /// read from an XML file; otherwise a saved file names each relative one
    /// from its own directory (see DataSetIO::ToFile), and a stream, read
    /// from the working directory, as a full path unless it is relative to
    /// that directory.
    void Save(const std::string& filename, int32_t pathMode) const;
    void SaveToStream(std::ostream& out, int32_t pathMode) const;

    // --- time stamps, in UTC ---

    /// "%FT%T", then "." and three-digit milliseconds when at least one whole
    /// millisecond has passed in the second, then "Z".
    static std::string IsoTimeStamp(TimePoint time);
    /// Seconds beyond what a TimePoint holds (1677 to 2262) are refused
    /// with std::out_of_range, here and in CompactTimeStamp.
    static std::string IsoTimeStamp(std::time_t seconds);
    /// "%y%m%d_%H%M%S", then the whole milliseconds in plain decimal when
    /// there is at least one.
    static std::string CompactTimeStamp(TimePoint time);
    static std::string CompactTimeStamp(std::time_t seconds);
    static std::string CurrentCompactTimeStamp();

private:
    explicit DataSet(std::unique_ptr<DataSetBase> root);

    std::unique_ptr<DataSetBase> root_;
};

}  // namespace BAM
}  // namespace Nuvora
