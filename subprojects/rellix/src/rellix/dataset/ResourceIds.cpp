#include "rellix/dataset/ResourceIds.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <vector>

#include "rellix/dataset/DataSetBase.h"
#include "rellix/dataset/ExternalResources.h"
#include "rellix/files/FileUtilities.h"

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

const std::string FileScheme = "file://";

std::string RealPath(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    if (error) real = path.lexically_normal();
    std::string text = real.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The file's real name: its directory's real path (links, "." and ".."
// resolved as the file system has them) and its own name, which may itself
// be a link and is kept. Directories are looked up once.
class RealFileNames {
public:
    std::string operator()(const std::string& file)
    {
        const std::filesystem::path path = std::filesystem::path{file};
        const std::string parent = path.parent_path().string();
        auto known = directories_.find(parent);
        if (known == directories_.end())
            known = directories_.emplace(parent, RealPath(parent.empty() ? "/" : parent)).first;
        return (std::filesystem::path{known->second} / path.filename()).string();
    }

private:
    std::map<std::string, std::string> directories_;
};

// Walks the tree, the top included, each element with the directory of the
// nearest resource or dataset above it (`directory` for the top); the
// visitor gives the directory of the element's own subtree, a text that
// outlives the walk. A loop rather than recursion: documents may nest
// deeply.
template <typename Visitor>
void WalkWithDirectories(DataSetElement& top, const std::string& directory, Visitor visit)
{
    struct Pending {
        DataSetElement* element;
        const std::string* directory;
    };
    std::vector<Pending> pending{{&top, &directory}};
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        const std::string* own = visit(*next.element, *next.directory);
        for (const auto& child : next.element->Children())
            if (child) pending.push_back({child.get(), own});
    }
}

}  // namespace

bool HasUriScheme(const std::string& id)
{
    const size_t separator = id.find("://");
    if (separator == std::string::npos || separator == 0 ||
        id.compare(0, FileScheme.size(), FileScheme) == 0)
        return false;
    if (!std::isalpha(static_cast<unsigned char>(id[0]))) return false;
    for (size_t i = 1; i < separator; ++i) {
        const char c = id[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool IsRelativeId(const std::string& id)
{
    if (HasUriScheme(id)) return false;
    const size_t start = id.rfind(FileScheme, 0) == 0 ? FileScheme.size() : 0;
    return id.size() > start && id[start] != '/';
}

std::string ResolveResourceId(const std::string& id, const std::string& directory)
{
    return HasUriScheme(id) ? id : FileUtilities::ResolvePath(id, directory);
}

std::string RealDirectory(const std::string& directory)
{
    // The empty text is the root: ResolvePath joins it as "/" + id.
    const std::string absolute =
        FileUtilities::ResolvePath(directory, FileUtilities::CurrentWorkingDirectory());
    return RealPath(absolute.empty() ? "/" : absolute);
}

void EnterResources(DataSetElement& subtree, const std::string& directory)
{
    WalkWithDirectories(subtree, directory, [](DataSetElement& element, const std::string& above) {
        if (auto* dataset = dynamic_cast<DataSetBase*>(&element)) return &dataset->Path();
        if (auto* resource = dynamic_cast<ExternalResource*>(&element)) {
            resource->TakeDirectory(above);
            return &resource->Directory();
        }
        if (auto* list = dynamic_cast<ExternalResources*>(&element)) list->TakeHome(above);
        return &above;
    });
}

void PlaceDocument(DataSetBase& root, const std::string& directory)
{
    const std::string real = RealDirectory(directory);
    WalkWithDirectories(root, real, [&](DataSetElement& element, const std::string& above) {
        if (auto* dataset = dynamic_cast<DataSetBase*>(&element)) dataset->SetPath(real);
        return &above;
    });
    EnterResources(root, real);
}

void WriteResourceIdsFor(DataSetBase& root, const bool fullPaths, const std::string& readFrom,
                         const bool relative)
{
    // A resource the program pushed in past its list has no directory: its
    // id names a file of the working directory, as ExternalResource::Resolve
    // opens it.
    const std::string workingDirectory = FileUtilities::CurrentWorkingDirectory();
    RealFileNames realName;
    const auto written = [&](const std::string& id, const std::string& directory) {
        if (fullPaths) return ResolveResourceId(id, directory);
        if (!IsRelativeId(id) || directory == readFrom) return id;
        const std::string absolute = ResolveResourceId(id, directory);
        if (!relative) return absolute;
        const std::filesystem::path path =
            std::filesystem::path{realName(absolute)}.lexically_relative(readFrom);
        return path.empty() ? absolute : path.string();
    };

    WalkWithDirectories(root, root.Path(), [&](DataSetElement& element, const std::string& above) {
        const std::string* own = &above;
        if (auto* dataset = dynamic_cast<DataSetBase*>(&element))
            own = &dataset->Path();
        else if (auto* resource = dynamic_cast<ExternalResource*>(&element))
            own = resource->Directory().empty() ? &workingDirectory : &resource->Directory();
        auto& attributes = element.Attributes();
        if (const auto id = attributes.find("ResourceId");
            &element != &root && id != attributes.end())
            id->second = written(id->second, *own);
        return own;
    });
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
