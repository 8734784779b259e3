/*
 * Answers whether a list already names a file. Each resource is hashed by the normalised name of
 * the file it resolves to. Entries are built lazily as the list grows and are rechecked before
 * use. Names that normalise alike are finally compared on the file system.
 */
#include "rellix/dataset/ListedFiles.h"

#include <filesystem>
#include <vector>

#include "rellix/dataset/ExternalResource.h"
#include "rellix/dataset/ResourceIds.h"
#include "rellix/files/FileUtilities.h"

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

std::string NormalName(const std::string& file)
{
    // URIs and the empty name are kept as given, since lexical normalising would collapse a URI's
    // "//".
    if (file.empty() || HasUriScheme(file)) return file;
    return std::filesystem::path{file}.lexically_normal().string();
}

// Two names of one normal form name different files only when a ".." steps
// back over a symbolic link; the file system tells. When it cannot (a link
// to itself), they count as different, so that no resource is dropped.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    std::error_code errorA;
    std::error_code errorB;
    const std::filesystem::path realA = std::filesystem::weakly_canonical(a, errorA);
    const std::filesystem::path realB = std::filesystem::weakly_canonical(b, errorB);
    return !errorA && !errorB && realA == realB;
}

}  // namespace

std::string ListedFiles::FileOf(const ExternalResource& resource)
{
    const std::string& directory = resource.Directory();
    // A resource without a directory resolves against the current working directory, so its file
    // changes with it.
    return ResolveResourceId(resource.ResourceId(), directory.empty()
                                                        ? FileUtilities::CurrentWorkingDirectory()
                                                        : directory);
}

bool ListedFiles::Lists(const DataSetElement::ChildList& children, const std::string& file)
{
    const std::string key = NormalName(file);
    // A stale entry clears the index, and the second pass looks again in a freshly built one.
    for (int pass = 0; pass < 2; ++pass) {
        CatchUp(children);
        // Every entry under the key is verified before any file-system check, so one stale entry
        // is enough to force the rebuild.
        std::vector<size_t> candidates;
        bool stale = false;
        const auto [first, end] = byName_.equal_range(key);
        for (auto found = first; found != end; ++found) {
            if (!StillNames(children, found->second, key)) {
                stale = true;
                break;
            }
            candidates.push_back(found->second.position);
        }
        if (stale) {
            Clear();
            continue;
        }
        // Matching normal names still differ when a ".." follows a symbolic link, so the file
        // system decides.
        for (const size_t position : candidates)
            if (SameFile(FileOf(static_cast<const ExternalResource&>(*children[position])), file))
                return true;
        return false;
    }
    return false;
}

void ListedFiles::Clear()
{
    byName_.clear();
    indexed_ = 0;
    last_ = nullptr;
}

void ListedFiles::CatchUp(const DataSetElement::ChildList& children)
{
    // Children removed or replaced since: what was indexed may be elsewhere.
    if (indexed_ > children.size() || (indexed_ > 0 && children[indexed_ - 1].get() != last_))
        Clear();
    // Children appended since the last call are indexed here.
    for (; indexed_ < children.size(); ++indexed_) Index(children, indexed_);
    // Keeping the last indexed child lets the next call notice a replaced tail. A replaced middle
    // child is caught later, by StillNames.
    last_ = indexed_ > 0 ? children[indexed_ - 1].get() : nullptr;
}

void ListedFiles::Index(const DataSetElement::ChildList& children, const size_t position)
{
    // Children of other classes never enter the index, so they never count as listing a file.
    if (!dynamic_cast<const ExternalResource*>(children[position].get())) return;
    byName_.emplace(NormalName(FileOf(static_cast<const ExternalResource&>(*children[position]))),
                    Entry{position, children[position].get()});
}

bool ListedFiles::StillNames(const DataSetElement::ChildList& children, const Entry& entry,
                             const std::string& key) const
{
    // An entry holds only while its position exists, still holds the same object, and that object
    // still resolves to the key's file.
    return entry.position < children.size() && children[entry.position].get() == entry.resource &&
           NormalName(FileOf(static_cast<const ExternalResource&>(*entry.resource))) == key;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
