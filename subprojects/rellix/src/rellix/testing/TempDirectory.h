#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace Nuvora {
namespace BAM {
namespace testing {

/// A fresh directory under the system's temporary directory, removed with
/// everything in it when the object goes away. Tests only.
class TempDirectory {
public:
    TempDirectory()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rellix-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error{"cannot create temporary directory"};
        path_ = pattern;
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    ~TempDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    /// The full name of a file in this directory.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    /// Writes the bytes to a file in this directory and returns its full name.
    std::string Write(const std::string& name, const std::string& contents) const
    {
        const std::string filename = File(name);
        std::ofstream out{filename, std::ios::binary};
        out << contents;
        if (!out) throw std::runtime_error{"cannot write " + filename};
        return filename;
    }

    const std::filesystem::path& Path() const { return path_; }

    /// Every regular file directly in this directory, by name, with its
    /// bytes, but for the names given: what a test compares to show that a
    /// run changed no file.
    std::map<std::string, std::string> Contents(const std::set<std::string>& except = {}) const;

private:
    std::filesystem::path path_;
};

/// The whole content of a file.
inline std::string ReadFile(const std::string& filename)
{
    std::ifstream in{filename, std::ios::binary};
    if (!in) throw std::runtime_error{"cannot read " + filename};
    return std::string{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

inline std::map<std::string, std::string> TempDirectory::Contents(
    const std::set<std::string>& except) const
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator{path_}) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !except.contains(name))
            contents[name] = ReadFile(entry.path().string());
    }
    return contents;
}

/// Runs a shell command of a test's own making and fails the test's set-up
/// when it does not succeed.
inline void RunCommand(const std::string& command)
{
    if (std::system(command.c_str()) != 0) throw std::runtime_error{"command failed: " + command};
}

/// Whether the shell finds the program `name` (a check tool a test compares
/// against, such as samtools or xmllint) on the PATH.
inline bool HaveCommand(const std::string& name)
{
    return std::system(("command -v '" + name + "' > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
