/*
 * Implements DataSet as a thin owner of one root element held in root_. Most methods forward to
 * that root, to DataSetIO for reading and saving, or to internal helpers for copying, filtering,
 * chemistries and time stamps. Construction decides how the root is made and which path it
 * carries, and ResolvePath joins relative ids to that path. The file listings walk the root's
 * ExternalResources, and the BAM queries open those files in list order before reading their
 * headers. A moved-from dataset has a null root_, so every method here assumes a live root.
 */
#include "rellix/dataset/DataSet.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "rellix/dataset/BamFileChemistries.h"
#include "rellix/dataset/DataSetIO.h"
#include "rellix/dataset/DeepCopy.h"
#include "rellix/dataset/FilterIntervals.h"
#include "rellix/dataset/ResourceIds.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/files/StringUtilities.h"

namespace Nuvora {
namespace BAM {
namespace {

// The kinds' names, in the order of their values.
constexpr const char* KindNames[]{
    "DataSet",
    "AlignmentSet",
    "BarcodeSet",
    "ConsensusAlignmentSet",
    "ConsensusReadSet",
    "ContigSet",
    "HdfSubreadSet",
    "ReferenceSet",
    "SubreadSet",
    "TranscriptSet",
    "TranscriptAlignmentSet",
};

// Uses the enum's integer value as an index into KindNames, so kind 3 gives
// "ConsensusAlignmentSet". A negative value, or one at or past the table's 11 entries, gives
// nullptr, which each caller turns into its own runtime_error.
const char* KindName(const DataSetKind kind)
{
    const auto index = static_cast<int32_t>(kind);
    if (index < 0 || index >= static_cast<int32_t>(std::size(KindNames))) return nullptr;
    return KindNames[index];
}

std::unique_ptr<DataSetBase> MakeRoot(const DataSetKind kind)
{
    const char* name = KindName(kind);
    if (!name) throw std::runtime_error{"[rellix] dataset ERROR: encountered unsupported type"};
    return internal::MakeDataSet(name);
}

// Folds both sides with toupper inside std::search, so "Nuvora.SubreadFile.SubreadBamFile"
// contains "bam". The cast to unsigned char keeps toupper defined for bytes above 127.
bool ContainsIgnoringCase(const std::string& text, const std::string& word)
{
    const auto upper = [](const char c) { return std::toupper(static_cast<unsigned char>(c)); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [&](const char a, const char b) { return upper(a) == upper(b); }) !=
           text.end();
}

// Depth first, each resource before its indices and then its nested
// resources: with a stack of lists being walked rather than recursion, so
// that any depth of nesting is walked.
std::vector<std::string> CollectFiles(const ExternalResources& top)
{
    struct Walk {
        const ExternalResources* list;
        size_t next;
    };
    std::vector<std::string> files;
    std::vector<Walk> pending{{&top, 0}};
    while (!pending.empty()) {
        // This reference into pending is used only before the push_back below, which may
        // reallocate the vector.
        Walk& walk = pending.back();
        // A finished list is dropped, and the walk resumes in its parent at the resource after the
        // one that pushed it.
        if (walk.next == walk.list->ChildCount()) {
            pending.pop_back();
            continue;
        }
        const ExternalResource& resource = (*walk.list)[walk.next++];
        // Each resource is recorded before its indices, and a nested list is pushed so that it is
        // finished before the next sibling: top [A with index a.pbi and nested [B], C] gives A,
        // a.pbi, B, C.
        files.push_back(resource.Resolve(resource.ResourceId()));
        for (const FileIndex& index : resource.FileIndices())
            files.push_back(resource.Resolve(index.ResourceId()));
        const ExternalResources& nested = resource.ExternalResources();
        if (nested.ChildCount() > 0) pending.push_back({&nested, 0});
    }
    return files;
}

}  // namespace

// --- construction, copying and merging ---

DataSet::DataSet(const DataSetKind kind) : root_{MakeRoot(kind)} {}

DataSet::DataSet(const BamFile& bamFile) : root_{DataSetIO::FromUri(bamFile.Filename())} {}

DataSet::DataSet(const std::string& filename) : root_{DataSetIO::FromUri(filename)}
{
    // A dataset read from one XML file has that file's directory as path
    // (DataSetIO); one of a FOFN or a data file the working directory.
    for (const char* suffix : {".fofn", ".bam", ".fasta", ".fa"}) {
        // Suffixes are compared ignoring case, so "READS.BAM" also takes the working directory.
        // Returning here means none of these names reaches the XML flag below.
        if (EndsWithIgnoringCase(filename, suffix)) {
            root_->SetPath(FileUtilities::CurrentWorkingDirectory());
            return;
        }
    }
    // Only an ".xml" name is flagged; a name with any other suffix keeps the path FromUri gave.
    if (EndsWithIgnoringCase(filename, ".xml")) root_->SetReadFromXmlFile(true);
}

DataSet::DataSet(const std::vector<std::string>& filenames) : root_{DataSetIO::FromUris(filenames)}
{
    // The merged root gets the working directory whatever the names are, XML files included.
    root_->SetPath(FileUtilities::CurrentWorkingDirectory());
}

DataSet::DataSet(std::unique_ptr<DataSetBase> root) : root_{std::move(root)} {}

DataSet DataSet::FromXml(const std::string& xml)
{
    DataSet dataset{DataSetIO::FromXmlString(xml)};
    dataset.root_->SetReadFromXmlFile(true);
    return dataset;
}

// Copies the root with DataSetBase's copy constructor, then runs internal::DeepenChildren on the
// copy; the deep copy rests on both steps.
DataSet::DataSet(const DataSet& other) : root_{std::make_unique<DataSetBase>(*other.root_)}
{
    internal::DeepenChildren(*root_);
}

DataSet& DataSet::operator=(const DataSet& other)
{
    // The full copy is made before root_ is replaced, so if copying throws, this dataset keeps its
    // old root.
    if (this != &other) root_ = DataSet{other}.root_;
    return *this;
}

DataSet::DataSet(DataSet&& other) noexcept = default;
DataSet& DataSet::operator=(DataSet&& other) noexcept = default;
DataSet::~DataSet() = default;

DataSet& DataSet::operator+=(const DataSet& other)
{
    *root_ += *other.root_;
    return *this;
}

// --- kind ---

std::string DataSet::TypeName() const
{
    return root_->LocalName();
}

DataSetKind DataSet::Type() const
{
    return NameToType(TypeName());
}

void DataSet::Type(const DataSetKind kind)
{
    // The label changes only by assignment: the element's fields are
    // assigned anew under the new label, the root's own fields untouched.
    const std::string name = TypeToName(kind);
    // Picking the matching constructor keeps the root's input-XML origin and its namespace.
    internal::DataSetElement renamed =
        root_->IsFromInputXml()
            ? internal::DataSetElement{name, internal::FromInputXml{}, root_->Namespace()}
            : internal::DataSetElement{name, root_->Namespace()};
    // Text, attributes and children are copied over unchanged, so "MetaType" keeps its old value
    // after the rename.
    renamed.Text() = root_->Text();
    renamed.Attributes() = root_->Attributes();
    renamed.Children() = root_->Children();
    // Assigning through a DataSetElement reference replaces only that base part; root_ keeps its
    // dynamic class, so a SubreadSet renamed "AlignmentSet" is still a SubreadSet object.
    static_cast<internal::DataSetElement&>(*root_) = std::move(renamed);
}

std::string DataSet::TypeToName(const DataSetKind kind)
{
    const char* name = KindName(kind);
    if (!name)
        throw std::runtime_error{"[rellix] dataset ERROR: encountered unsupported dataset type"};
    return name;
}

DataSetKind DataSet::NameToType(const std::string& typeName)
{
    // Built once on first use, mapping each name to its index (for example "SubreadSet" to 8); C++
    // runs this static initialisation once, even with concurrent callers.
    static const std::unordered_map<std::string, DataSetKind> kinds = [] {
        std::unordered_map<std::string, DataSetKind> table;
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(KindNames)); ++i)
            table.emplace(KindNames[i], static_cast<DataSetKind>(i));
        return table;
    }();
    return kinds.at(typeName);
}

// --- root attributes ---

#define RELLIX_DATASET_ATTRIBUTE(Name)               \
    std::string& DataSet::Name() const               \
    {                                                \
        return root_->Attribute(#Name);              \
    }                                                \
    DataSet& DataSet::Name(const std::string& value) \
    {                                                \
        return Attribute(#Name, value);              \
    }

// Each expansion defines a getter and a setter for the attribute spelled like its argument. The
// getters are const yet hand out modifiable references, because constness of root_ does not reach
// the element it points to.
RELLIX_DATASET_ATTRIBUTE(CreatedAt)
RELLIX_DATASET_ATTRIBUTE(Format)
RELLIX_DATASET_ATTRIBUTE(MetaType)
RELLIX_DATASET_ATTRIBUTE(ModifiedAt)
RELLIX_DATASET_ATTRIBUTE(Name)
RELLIX_DATASET_ATTRIBUTE(ResourceId)
RELLIX_DATASET_ATTRIBUTE(Tags)
RELLIX_DATASET_ATTRIBUTE(TimeStampedName)
RELLIX_DATASET_ATTRIBUTE(UniqueId)
RELLIX_DATASET_ATTRIBUTE(Version)

#undef RELLIX_DATASET_ATTRIBUTE

std::string& DataSet::Attribute(const std::string& name) const
{
    return root_->Attribute(name);
}

DataSet& DataSet::Attribute(const std::string& name, const std::string& value)
{
    root_->SetAttribute(name, value);
    return *this;
}

// --- root children ---

Extensions& DataSet::Extensions() const
{
    return root_->Extensions();
}

DataSet& DataSet::Extensions(const BAM::Extensions& extensions)
{
    root_->Extensions(extensions);
    return *this;
}

ExternalResources& DataSet::ExternalResources() const
{
    return root_->ExternalResources();
}

DataSet& DataSet::ExternalResources(const BAM::ExternalResources& resources)
{
    root_->ExternalResources(resources);
    return *this;
}

Filters& DataSet::Filters() const
{
    return root_->Filters();
}

DataSet& DataSet::Filters(const BAM::Filters& filters)
{
    root_->Filters(filters);
    return *this;
}

DataSetMetadata& DataSet::Metadata() const
{
    return root_->Metadata();
}

DataSet& DataSet::Metadata(const DataSetMetadata& metadata)
{
    root_->Metadata(metadata);
    return *this;
}

SubDataSets& DataSet::SubDataSets() const
{
    return root_->SubDataSets();
}

DataSet& DataSet::SubDataSets(const BAM::SubDataSets& subDataSets)
{
    root_->SubDataSets(subDataSets);
    return *this;
}

const NamespaceTable& DataSet::Namespaces() const
{
    return root_->Namespaces();
}

NamespaceTable& DataSet::Namespaces()
{
    return root_->Namespaces();
}

const std::string& DataSet::Path() const
{
    return root_->Path();
}

// --- files ---

std::string DataSet::ResolvePath(const std::string& resourceId) const
{
    // Joins the id to the dataset's path, not to a resource's own directory, so the result can
    // differ from what ResolvedResourceIds gives for the same id.
    return internal::ResolveResourceId(resourceId, root_->Path());
}

std::vector<std::string> DataSet::ResolvedResourceIds() const
{
    std::vector<std::string> files;
    for (const ExternalResource& resource : ExternalResources())
        files.push_back(resource.Resolve(resource.ResourceId()));
    return files;
}

std::vector<std::string> DataSet::BamFilenames() const
{
    std::vector<std::string> files;
    for (const ExternalResource& resource : ExternalResources())
        if (ContainsIgnoringCase(resource.MetaType(), "bam"))
            files.push_back(resource.Resolve(resource.ResourceId()));
    return files;
}

std::vector<std::string> DataSet::FastaFiles() const
{
    std::vector<std::string> files;
    for (const ExternalResource& resource : ExternalResources())
        if (ContainsIgnoringCase(resource.MetaType(), "fasta"))
            files.push_back(resource.Resolve(resource.ResourceId()));
    return files;
}

std::vector<std::string> DataSet::AllFiles() const
{
    return CollectFiles(ExternalResources());
}

std::vector<BamFile> DataSet::BamFiles() const
{
    std::vector<BamFile> files;
    for (const std::string& filename : BamFilenames()) files.emplace_back(filename);
    return files;
}

BamHeader DataSet::MergedHeader() const
{
    return BamHeader{*this};
}

// --- from the BAM files' headers ---

std::vector<Data::GenomicInterval> DataSet::GenomicIntervals() const
{
    std::vector<BamHeader> headers;
    // Every file is opened and its header copied, in BamFilenames order, before filtering starts,
    // so one unreadable file ends the call before any filtering.
    for (const BamFile& file : BamFiles()) headers.push_back(file.Header());
    return internal::FilterIntervals(headers, Filters());
}

std::set<std::string> DataSet::SequencingChemistries() const
{
    return internal::BamFileChemistries(BamFiles());
}

// --- saving ---

void DataSet::Save(const std::string& filename, const int32_t pathMode) const
{
    DataSetIO::ToFile(*root_, filename, pathMode);
}

void DataSet::SaveToStream(std::ostream& out, const int32_t pathMode) const
{
    DataSetIO::ToStream(*root_, out, pathMode);
}

// --- time stamps ---

std::string DataSet::IsoTimeStamp(const TimePoint time)
{
    return internal::FormatCreatedAt(time);
}

std::string DataSet::IsoTimeStamp(const std::time_t seconds)
{
    // The seconds are converted first, so an out-of-range value throws before any formatting; the
    // result then shares the TimePoint overload's format.
    return IsoTimeStamp(internal::TimePointOfSeconds(seconds));
}

std::string DataSet::CompactTimeStamp(const TimePoint time)
{
    return internal::FormatCompactTime(time);
}

std::string DataSet::CompactTimeStamp(const std::time_t seconds)
{
    return CompactTimeStamp(internal::TimePointOfSeconds(seconds));
}

std::string DataSet::CurrentCompactTimeStamp()
{
    return CompactTimeStamp(std::chrono::system_clock::now());
}

}  // namespace BAM
}  // namespace Nuvora
