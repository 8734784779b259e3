#include "rellix/dataset/ResourceIds.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "rellix/dataset/ExternalResources.h"
#include "rellix/files/FileUtilities.h"

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

const std::string FileScheme = "file://";

bool IsRelative(const std::string& id)
{
    if (HasUriScheme(id)) return false;
    const size_t start = id.rfind(FileScheme, 0) == 0 ? FileScheme.size() : 0;
    return id.size() > start && id[start] != '/';
}

std::string RealPath(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    if (error) real = path.lexically_normal();
    std::string text = real.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string AbsoluteDirectory(const std::string& directory, const std::string& workingDirectory)
{
    // The empty text is the root: ResolvePath joins it as "/" + id.
    const std::string absolute = FileUtilities::ResolvePath(directory, workingDirectory);
    return RealPath(absolute.empty() ? "/" : absolute);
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

// Gives every relative id below the root the text `move` makes of its
// absolute form. A loop rather than recursion: documents may nest deeply.
void MoveRelativeIds(DataSetElement& root, const std::string& from,
                     const std::function<std::string(const std::string&)>& move)
{
    const std::string workingDirectory = FileUtilities::CurrentWorkingDirectory();
    std::vector<DataSetElement*> pending;
    for (const auto& child : root.Children())
        if (child) pending.push_back(child.get());
    while (!pending.empty()) {
        DataSetElement& element = *pending.back();
        pending.pop_back();
        const auto id = element.Attributes().find("ResourceId");
        if (id != element.Attributes().end() && IsRelative(id->second)) {
            id->second = move(FileUtilities::ResolvePath(
                FileUtilities::ResolvePath(id->second, from), workingDirectory));
        }
        for (const auto& child : element.Children())
            if (child) pending.push_back(child.get());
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

std::string ResolveResourceId(const std::string& id, const std::string& directory)
{
    return HasUriScheme(id) ? id : FileUtilities::ResolvePath(id, directory);
}

std::string RealDirectory(const std::string& directory)
{
    return AbsoluteDirectory(directory, FileUtilities::CurrentWorkingDirectory());
}

void SetResourceDirectories(DataSetElement& root, const std::string& directory)
{
    std::vector<DataSetElement*> pending{&root};
    while (!pending.empty()) {
        DataSetElement* element = pending.back();
        pending.pop_back();
        if (auto* resource = dynamic_cast<ExternalResource*>(element))
            resource->SetDirectory(directory);
        else if (auto* list = dynamic_cast<ExternalResources*>(element))
            list->SetDirectory(directory);
        for (const auto& child : element->Children())
            if (child) pending.push_back(child.get());
    }
}

bool NamesSameDirectory(const std::string& a, const std::string& b)
{
    return a == b || RealDirectory(a) == RealDirectory(b);
}

void RebaseResourceIds(DataSetElement& root, const std::string& from, const std::string& to)
{
    if (NamesSameDirectory(from, to)) return;
    MoveRelativeIds(root, from, [](const std::string& absolute) { return absolute; });
}

void RelocateResourceIds(DataSetElement& root, const std::string& from, const std::string& to)
{
    if (NamesSameDirectory(from, to)) return;
    const std::string target = RealDirectory(to);
    RealFileNames realName;
    MoveRelativeIds(root, from, [&](const std::string& absolute) {
        const std::filesystem::path relative =
            std::filesystem::path{realName(absolute)}.lexically_relative(target);
        return relative.empty() ? absolute : relative.string();
    });
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
