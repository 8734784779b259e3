#include "rellix/dataset/RebaseResourceIds.h"

#include <filesystem>
#include <vector>

#include "rellix/files/FileUtilities.h"

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

bool IsRelative(const std::string& id)
{
    static const std::string scheme = "file://";
    const size_t start = id.rfind(scheme, 0) == 0 ? scheme.size() : 0;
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

}  // namespace

void RebaseResourceIds(DataSetElement& root, const std::string& from, const std::string& to)
{
    if (from == to) return;
    const std::string workingDirectory = FileUtilities::CurrentWorkingDirectory();
    if (AbsoluteDirectory(from, workingDirectory) == AbsoluteDirectory(to, workingDirectory))
        return;

    // A loop rather than recursion: documents may nest deeply.
    std::vector<DataSetElement*> pending;
    for (const auto& child : root.Children())
        if (child) pending.push_back(child.get());
    while (!pending.empty()) {
        DataSetElement& element = *pending.back();
        pending.pop_back();
        const auto id = element.Attributes().find("ResourceId");
        if (id != element.Attributes().end() && IsRelative(id->second)) {
            id->second = FileUtilities::ResolvePath(FileUtilities::ResolvePath(id->second, from),
                                                    workingDirectory);
        }
        for (const auto& child : element.Children())
            if (child) pending.push_back(child.get());
    }
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
