#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

class ExternalResource;

namespace internal {

/// The files that the resources of one list name, for the list's duplicate
/// check: a hash of each resource's file (its id resolved against its
/// directory, or the working directory for a resource of none)
/// by its lexically normalised name, so that a look-up costs the same
/// however long the list is.
///
/// The index follows the list as it is, not as it was: resources appended
/// since the last look-up are indexed at the next one, and a list whose
/// children were removed or replaced is indexed anew. A listed file is only
/// reported after the resource it was indexed for is found, still at its
/// place and still naming that file, so that a resource whose id was changed
/// in place never makes the list skip another.
///
/// A copy or an assignment starts empty: it belongs to a list of its own.
class ListedFiles {
public:
    ListedFiles() = default;
    ListedFiles(const ListedFiles&) {}
    ListedFiles& operator=(const ListedFiles&)
    {
        Clear();
        return *this;
    }

    /// The absolute file name (or the URI) that the resource names.
    static std::string FileOf(const BAM::ExternalResource& resource);

    /// True when a resource among the children names the file (as FileOf
    /// names it): the same name once lexically normalised ("." and ".."
    /// steps, repeated '/'), and the same file where the file system tells
    /// them apart (a ".." after a symbolic link). Names the file system
    /// cannot resolve (a loop of links) name different files.
    bool Lists(const DataSetElement::ChildList& children, const std::string& file);

private:
    struct Entry {
        size_t position;
        const DataSetElement* resource;  // an ExternalResource
    };

    void Clear();
    void CatchUp(const DataSetElement::ChildList& children);
    void Index(const DataSetElement::ChildList& children, size_t position);
    bool StillNames(const DataSetElement::ChildList& children, const Entry& entry,
                    const std::string& key) const;

    std::unordered_multimap<std::string, Entry> byName_;
    size_t indexed_ = 0;  // the children before this position are indexed
    const DataSetElement* last_ = nullptr;
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
