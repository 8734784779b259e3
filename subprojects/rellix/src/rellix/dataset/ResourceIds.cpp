#include "rellix/dataset/ResourceIds.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <vector>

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

std::string AbsoluteDirectory(const std::string& directory, const std::string& workingDirectory)
{
    // The empty text is the root: ResolvePath joins it as "/" + id.
    const std::string absolute = FileUtilities::ResolvePath(directory, workingDirectory);
    std::string normal =
        std::filesystem::path{absolute.empty() ? "/" : absolute}.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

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

bool NamesSameDirectory(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    const std::string workingDirectory = FileUtilities::CurrentWorkingDirectory();
    return AbsoluteDirectory(a, workingDirectory) == AbsoluteDirectory(b, workingDirectory);
}

void RebaseResourceIds(DataSetElement& root, const std::string& from, const std::string& to)
{
    if (NamesSameDirectory(from, to)) return;
    MoveRelativeIds(root, from, [](const std::string& absolute) { return absolute; });
}

void RelocateResourceIds(DataSetElement& root, const std::string& from, const std::string& to)
{
    if (NamesSameDirectory(from, to)) return;
    const std::string target = AbsoluteDirectory(to, FileUtilities::CurrentWorkingDirectory());
    MoveRelativeIds(root, from, [&](const std::string& absolute) {
        const std::filesystem::path relative =
            std::filesystem::path{absolute}.lexically_normal().lexically_relative(target);
        return relative.empty() ? absolute : relative.string();
    });
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
