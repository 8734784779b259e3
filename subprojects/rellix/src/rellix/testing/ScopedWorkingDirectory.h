#pragma once

#include <filesystem>

namespace Nuvora {
namespace BAM {
namespace testing {

/// Makes the directory the process's working directory for the life of the
/// object, then returns to the previous one. Tests only.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& directory)
        : previous_{std::filesystem::current_path()}
    {
        std::filesystem::current_path(directory);
    }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;
    ~ScopedWorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    std::filesystem::path previous_;
};

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
