#include "rellix/dataset/ResourceIds.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <vector>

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

void TakeInResources(DataSetElement& root, const std::string& directory,
                     const ResourceIdVisitor& visit)
{
    struct Pending {
        DataSetElement* element;
        const std::string* directory;  // of the nearest resource above
    };
    std::vector<Pending> pending{{&root, &directory}};
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        const std::string* own = next.directory;
        if (auto* resource = dynamic_cast<ExternalResource*>(next.element)) {
            resource->TakeDirectory(*next.directory);
            own = &resource->Directory();
        }
        auto& attributes = next.element->Attributes();
        if (const auto id = attributes.find("ResourceId");
            visit && next.element != &root && id != attributes.end())
            visit(id->second, *own);
        for (const auto& child : next.element->Children())
            if (child) pending.push_back({child.get(), own});
    }
}

void RelocateResourceIds(DataSetElement& root, const std::string& rootDirectory,
                         const std::string& to)
{
    RealFileNames realName;
    TakeInResources(root, rootDirectory, [&](std::string& id, const std::string& directory) {
        if (!IsRelativeId(id) || directory == to) return;
        const std::string absolute = ResolveResourceId(id, directory);
        const std::filesystem::path relative =
            std::filesystem::path{realName(absolute)}.lexically_relative(to);
        id = relative.empty() ? absolute : relative.string();
    });
}

void ResolveResourceIds(DataSetElement& root, const std::string& rootDirectory)
{
    TakeInResources(root, rootDirectory, [](std::string& id, const std::string& directory) {
        id = ResolveResourceId(id, directory);
    });
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
