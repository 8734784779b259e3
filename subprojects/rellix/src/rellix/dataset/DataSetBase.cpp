/*
 * Builds, edits and merges the root element of a dataset document. A name-to-class table lets
 * Create and internal::MakeDataSet make the root class named by its exact type name, either
 * plainly or in the form the XML readers use. The typed child accessors find their child by label;
 * the mutable forms add it when absent, and the read forms never do. Merge runs every check on all
 * the others, and sums their counts into a scratch object, before it touches this root, so a
 * failed check leaves the root as it was. SetPath and the mutable ExternalResources keep the
 * resource list's home equal to the root's directory.
 */
#include "rellix/dataset/DataSetBase.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "rellix/dataset/DataSetIO.h"
#include "rellix/dataset/DeepCopy.h"
#include "rellix/dataset/ResourceIds.h"
#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"
#include "rellix/files/FileUtilities.h"

namespace Nuvora {
namespace BAM {
namespace {

// One instance of this factory per registered class; the table stores its address.
template <typename T>
std::unique_ptr<DataSetBase> Make()
{
    return std::make_unique<T>();
}

// The reader form: the class's FromInputXml constructor, which leaves out the defaults a document
// supplies.
template <typename T>
std::shared_ptr<DataSetBase> MakeFromInputXml()
{
    return std::make_shared<T>(internal::FromInputXml{});
}

// One table row: the exact type name and the two factories for that class.
struct DataSetType {
    const char* name;
    std::unique_ptr<DataSetBase> (*make)();
    std::shared_ptr<DataSetBase> (*makeFromInputXml)();
};

template <typename T>
constexpr DataSetType TypeOf(const char* name)
{
    return {name, &Make<T>, &MakeFromInputXml<T>};
}

const DataSetType& FindType(const std::string& name)
{
    // A function-local static, built once on the first call.
    static const DataSetType types[]{
        TypeOf<DataSetBase>("DataSet"),
        TypeOf<SubreadSet>("SubreadSet"),
        TypeOf<AlignmentSet>("AlignmentSet"),
        TypeOf<BarcodeSet>("BarcodeSet"),
        TypeOf<ConsensusAlignmentSet>("ConsensusAlignmentSet"),
        TypeOf<ConsensusReadSet>("ConsensusReadSet"),
        TypeOf<ContigSet>("ContigSet"),
        TypeOf<HdfSubreadSet>("HdfSubreadSet"),
        TypeOf<ReferenceSet>("ReferenceSet"),
        TypeOf<TranscriptSet>("TranscriptSet"),
        TypeOf<TranscriptAlignmentSet>("TranscriptAlignmentSet"),
    };
    // A linear search with an exact, case-sensitive comparison, so "subreadset" matches no row.
    for (const DataSetType& type : types)
        if (name == type.name) return type;
    // Any unlisted name throws, the empty name included.
    throw std::runtime_error{"[rellix] dataset ERROR: unsupported type: " + name};
}

// Reads the child as T when present, so that a child of another class fails
// here (std::bad_cast) rather than half way through a merge.
template <typename T>
void CheckChildClass(const internal::DataSetElement& element, const std::string& label)
{
    // An absent child is not checked, because the merge's mutable accessor will append an empty
    // one.
    if (element.IndexOfChild(label) >= 0) {
        // A child of another class throws UnexpectedChildClass, a std::bad_cast, here.
        const T& child = element.ChildByLabel<T>(label);
        // Walking the entries reaches every child of the list, so a wrong entry also fails now, as
        // the filter test shows; the value read is discarded.
        for (auto it = child.begin(); it != child.end(); ++it) static_cast<void>(*it);
    }
}

}  // namespace

// Ownership goes to the caller alone; Create turns it into a shared_ptr.
std::unique_ptr<DataSetBase> internal::MakeDataSet(const std::string& typeName)
{
    return FindType(typeName).make();
}

DataSetBase::DataSetBase()
    : DataSetBase{"Nuvora.DataSet.DataSet", "DataSet", SchemaNamespace::DATASETS}
{
}

// The meta type is left empty because the document's attributes supply it.
DataSetBase::DataSetBase(internal::FromInputXml tag)
    : DataSetBase{"", "DataSet", tag, SchemaNamespace::DATASETS}
{
}

// Path() defaults to the working directory at the time of construction, not at the time of saving.
DataSetBase::DataSetBase(const std::string& metaType, const std::string& label,
                         const SchemaNamespace ns)
    : StrictEntityType{metaType, label, ns}, path_{FileUtilities::CurrentWorkingDirectory()}
{
}

DataSetBase::DataSetBase(const std::string& metaType, const std::string& label,
                         internal::FromInputXml tag, const SchemaNamespace ns)
    : StrictEntityType{metaType, label, tag, ns}, path_{FileUtilities::CurrentWorkingDirectory()}
{
}

void DataSetBase::SetPath(const std::string& path)
{
    // RealDirectory gives the absolute, link-resolved form that Path() promises.
    path_ = internal::RealDirectory(path);
    const int32_t index = IndexOfChild("ExternalResources");
    // Without a list there is no home to update; the mutable ExternalResources sets it when the
    // list is made.
    if (index < 0) return;
    // A child of another class under that label is left alone here instead of throwing.
    if (auto* resources = dynamic_cast<BAM::ExternalResources*>(Children()[index].get()))
        resources->SetHome(path_);
}

std::shared_ptr<DataSetBase> DataSetBase::Create(const std::string& typeName)
{
    return internal::MakeDataSet(typeName);
}

std::shared_ptr<DataSetBase> DataSetBase::Create(const std::string& typeName,
                                                 internal::FromInputXml)
{
    return FindType(typeName).makeFromInputXml();
}

const ExternalResources& DataSetBase::ExternalResources() const
{
    // An absent list makes IndexOfChild return -1, which ChildByLabel turns into an out-of-range
    // index, so this throws std::out_of_range.
    return ChildByLabel<BAM::ExternalResources>("ExternalResources");
}

ExternalResources& DataSetBase::ExternalResources()
{
    if (IndexOfChild("ExternalResources") < 0) AddChild(BAM::ExternalResources{});
    BAM::ExternalResources& resources = ChildByLabel<BAM::ExternalResources>("ExternalResources");
    // The home is set on every call, so a list appended or replaced since the last call still
    // takes the current path.
    resources.SetHome(path_);
    return resources;
}

DataSetBase& DataSetBase::ExternalResources(const BAM::ExternalResources& resources)
{
    // Fetching the mutable list first makes sure it exists and has the home set; assigning onto it
    // keeps its position among the children.
    BAM::ExternalResources& list = ExternalResources();
    list = resources;
    list.AdoptChildren();
    return *this;
}

const Filters& DataSetBase::Filters() const
{
    // Absent, or of another class: the shared empty instance is returned and nothing is added.
    return ChildOrEmpty<BAM::Filters>("Filters");
}

Filters& DataSetBase::Filters()
{
    return ChildByLabel<BAM::Filters>("Filters");
}

DataSetBase& DataSetBase::Filters(const BAM::Filters& filters)
{
    // Copy-assigns onto the existing child, keeping its position, or onto a freshly appended empty
    // one.
    SetChild("Filters", filters);
    return *this;
}

const DataSetMetadata& DataSetBase::Metadata() const
{
    return ChildOrEmpty<DataSetMetadata>("DataSetMetadata");
}

DataSetMetadata& DataSetBase::Metadata()
{
    // Not a copy of the shared empty metadata, which would share its counts.
    if (IndexOfChild("DataSetMetadata") < 0) AddChild(DataSetMetadata{"", ""});
    return ChildByLabel<DataSetMetadata>("DataSetMetadata");
}

DataSetBase& DataSetBase::Metadata(const DataSetMetadata& metadata)
{
    SetChild("DataSetMetadata", metadata);
    return *this;
}

const SubDataSets& DataSetBase::SubDataSets() const
{
    // The sub-datasets live under the label "DataSets".
    return ChildOrEmpty<BAM::SubDataSets>("DataSets");
}

SubDataSets& DataSetBase::SubDataSets()
{
    return ChildByLabel<BAM::SubDataSets>("DataSets");
}

DataSetBase& DataSetBase::SubDataSets(const BAM::SubDataSets& subDataSets)
{
    SetChild("DataSets", subDataSets);
    return *this;
}

void DataSetBase::CheckMergeInto() const
{
    CheckChildClass<BAM::ExternalResources>(*this, "ExternalResources");
    CheckChildClass<BAM::Filters>(*this, "Filters");
    CheckChildClass<BAM::SubDataSets>(*this, "DataSets");
    // The metadata is read only for its class check; the result is discarded.
    if (IndexOfChild("DataSetMetadata") >= 0) ChildByLabel<DataSetMetadata>("DataSetMetadata");
}

void DataSetBase::CheckMerge(const DataSetBase& other) const
{
    // Identity is by address, so a sub-dataset this root holds is not rejected here.
    if (&other == this)
        throw std::runtime_error{"[rellix] dataset ERROR: cannot merge a dataset into itself"};
    // Only the other side may be generic: a SubreadSet takes a "DataSet", but a "DataSet" root
    // rejects a SubreadSet, because the local names differ.
    if (other.LocalName() != LocalName() && other.LocalName() != "DataSet")
        throw std::runtime_error{"[rellix] dataset ERROR: cannot merge different dataset types"};
    if (other.IndexOfChild("ExternalResources") < 0)
        throw std::out_of_range{
            "[rellix] dataset ERROR: cannot merge a dataset without external resources"};
    // The other's children must also be of the classes the merge reads.
    other.CheckMergeInto();
}

DataSetBase& DataSetBase::operator+=(const DataSetBase& other)
{
    return Merge({&other});
}

DataSetBase& DataSetBase::Merge(const std::vector<const DataSetBase*>& others)
{
    // An empty list changes nothing and runs no checks.
    if (others.empty()) return *this;
    CheckMergeInto();
    // The const form keeps this read from appending metadata before the checks have passed.
    const DataSetMetadata& mine = std::as_const(*this).Metadata();
    // A scratch copy of this root's counts. Adding every other's counts to it throws on counts
    // that cannot be summed (such as "many") before anything changes.
    DataSetMetadata counts{mine.NumRecords(), mine.TotalLength()};
    for (const DataSetBase* other : others) {
        CheckMerge(*other);
        // The other is const, so this is the read form: absent metadata adds the empty instance's
        // counts.
        counts += other->Metadata();
    }

    // Copy the others first: one may be a dataset that this one holds. Their
    // resources keep their directories.
    std::vector<std::shared_ptr<DataSetBase>> copies;
    copies.reserve(others.size());
    // The copies are made before any child of this root is touched, because an other may sit
    // inside this root's own sub-dataset list.
    for (const DataSetBase* other : others) copies.push_back(internal::DeepCopyAsBase(*other));

    // The resource list checks each resource in constant time: merging n
    // datasets is linear in n.
    DataSetMetadata& metadata = Metadata();
    BAM::ExternalResources& resources = ExternalResources();
    BAM::Filters& filters = Filters();
    BAM::SubDataSets& subDataSets = SubDataSets();
    for (auto& copy : copies) {
        const DataSetBase& merged = *copy;
        metadata += merged.Metadata();
        // A resource whose id is already listed is not added again (a.bam in the test), but its
        // dataset still becomes a sub-dataset.
        resources += merged.ExternalResources();
        filters += merged.Filters();
        // The list takes ownership; merged still refers to the same object, now owned by the list.
        subDataSets.Children().push_back(std::move(copy));
    }
    return *this;
}

void DataSetBase::SaveToFile(const std::string& filename, const int32_t pathMode) const
{
    DataSetIO::ToFile(*this, filename, pathMode);
}

void DataSetBase::SaveToStream(std::ostream& out, const int32_t pathMode) const
{
    DataSetIO::ToStream(*this, out, pathMode);
}

}  // namespace BAM
}  // namespace Nuvora
