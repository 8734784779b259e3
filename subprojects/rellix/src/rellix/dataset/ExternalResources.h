#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rellix/dataset/DataSetList.h"
#include "rellix/dataset/ExternalResource.h"
#include "rellix/dataset/ListedFiles.h"

namespace Nuvora {
namespace BAM {

/// "ExternalResources": the data files of a dataset, or those nested below
/// one resource.
///
/// Every resource that enters the list, by whatever way (Add, +=, the
/// dataset's setter, Children(), AddChild, a copy or merge of what holds it),
/// keeps the directory it has and so names the file it named; one that has
/// none (made by the program) takes the list's Home(), or the working
/// directory at that moment in a list that has no home. From then on the
/// resource names one file, whatever is called afterwards (see
/// ExternalResource::Directory).
///
/// A file is listed at most once: adding or merging a resource that names a
/// listed file does nothing. Two resources name one file when their
/// resolved names are the same once lexically normalised (so "a.bam" and
/// "./a.bam" of one directory do, "reads.bam" of two directories do not),
/// and the file system does not tell them apart. The check is a hash look-up
/// (internal::ListedFiles): adding n resources costs time linear in n.
class ExternalResources : public internal::DataSetList<ExternalResource> {
public:
    class Entries;

    ExternalResources() : DataSetList{"ExternalResources", SchemaNamespace::BASE_DATA_MODEL} {}
    explicit ExternalResources(internal::FromInputXml tag)
        : DataSetList{"", tag, SchemaNamespace::BASE_DATA_MODEL}
    {
    }
    /// A copy is a list of its own, in no place: it has no home.
    ExternalResources(const ExternalResources& other) : DataSetList{other} {}
    /// Takes the other's children and keeps its own home; the owner then
    /// makes them its own (AdoptChildren).
    ExternalResources& operator=(const ExternalResources& other);

    /// The directory that resources entering the list without one take: the
    /// path of the dataset whose list it is, or the directory of the resource
    /// whose nested list it is; empty for a list in no place, whose entering
    /// resources take the working directory at their entry. Set by the
    /// owner that hands out the list.
    const std::string& Home() const { return home_; }
    /// Keeps the directory as the file system names it (absolute, links
    /// followed; see internal::RealDirectory), so that a relative one names
    /// the same directory after the working directory changes. The empty
    /// text leaves the list in no place.
    void SetHome(const std::string& directory);
    /// Takes the directory, as SetHome keeps it, unless the list has a home.
    void TakeHome(const std::string& directory)
    {
        if (home_.empty()) SetHome(directory);
    }

    /// Appends a deep copy, unless a listed resource names the same file.
    void Add(const ExternalResource& resource);
    /// Removes every child equal to the resource.
    void Remove(const ExternalResource& resource) { RemoveChild(resource); }

    /// Appends a deep copy of each resource of the other list whose file is
    /// not listed yet, in the other's order, the first of those naming one
    /// file only. The other list is read in full first (std::bad_cast for a
    /// child that is not a resource), so such a failure appends nothing.
    ExternalResources& operator+=(const ExternalResources& other);

    /// Every resource opened as a BAM file (ExternalResource::ToBamFile), in
    /// order; the first that fails ends the call with its error.
    std::vector<BamFile> BamFiles() const;

    /// The children; a resource entering through them takes its directory
    /// as Add gives it, and is not checked for duplicates.
    Entries Children();
    const ChildList& Children() const { return DataSetElement::Children(); }

    /// Appends a copy of the element, which shares its children; a resource
    /// takes its directory as Add gives it, and is not checked for
    /// duplicates (a document may list a file twice).
    template <typename T>
    void AddChild(const T& element)
    {
        DataSetElement::AddChild(element);
        Enter(*DataSetElement::Children().back());
    }

    /// Makes children given to the list by an assignment its own: each
    /// becomes a deep copy, and each resource that has no directory takes
    /// one as Add gives it.
    void AdoptChildren();

private:
    // The directory an entering resource without one takes.
    std::string EntryDirectory() const;
    void Enter(DataSetElement& child) const;

    std::string home_;
    internal::ListedFiles listed_;
};

/// The children of a resource list, as ExternalResources::Children hands
/// them out: the list's child pointers, read as a vector is, through which
/// every resource pushed or inserted enters the list (see
/// ExternalResources). Children are replaced only by removing and inserting.
class ExternalResources::Entries {
public:
    using value_type = ChildList::value_type;
    using const_iterator = ChildList::const_iterator;

    explicit Entries(ExternalResources& list) : list_{list} {}

    operator const ChildList&() const { return Items(); }
    size_t size() const { return Items().size(); }
    bool empty() const { return Items().empty(); }
    const_iterator begin() const { return Items().begin(); }
    const_iterator end() const { return Items().end(); }
    const value_type& operator[](size_t position) const { return Items()[position]; }
    const value_type& front() const { return Items().front(); }
    const value_type& back() const { return Items().back(); }

    void push_back(value_type child);
    const_iterator insert(const_iterator position, value_type child);
    const_iterator erase(const_iterator position) { return Items().erase(position); }
    const_iterator erase(const_iterator first, const_iterator last)
    {
        return Items().erase(first, last);
    }
    void pop_back() { Items().pop_back(); }
    void clear() { Items().clear(); }
    void reserve(size_t count) { Items().reserve(count); }

private:
    ChildList& Items() const { return list_.DataSetElement::Children(); }

    ExternalResources& list_;
};

inline ExternalResources::Entries ExternalResources::Children()
{
    return Entries{*this};
}

}  // namespace BAM
}  // namespace Nuvora
