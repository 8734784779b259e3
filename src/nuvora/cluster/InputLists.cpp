#include "nuvora/cluster/InputLists.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "rellix/files/ReadFofnLines.h"

namespace Nuvora {
namespace Selvo {
namespace {

std::string Quoted(const std::string& text)
{
    return '"' + text + '"';
}

bool EndsWithAny(const std::string& name, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes) {
        if (name.ends_with(suffix)) return true;
    }
    return false;
}

bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

std::vector<std::string> ExpandInputFiles(const std::string& path)
{
    if (EndsWithAny(path, {"fasta", "fa", "fastq", "fq"})) return {path};
    if (path.ends_with("fofn")) {
        auto files = ReadFileList(path);
        CheckFilesReadable(files);
        return files;
    }
    throw std::runtime_error("Unsupported file extension seen, `fofn` expected: " + Quoted(path));
}

std::vector<std::string> ReadFileList(const std::string& path)
{
    if (path.empty()) throw std::runtime_error("No file provided.");
    // A directory opens as an empty stream: without this it would list nothing.
    if (IsDirectory(path))
        throw std::runtime_error("Cannot open file: " + Quoted(path) + " is a directory.");
    std::ifstream file{path};
    if (!file) throw std::runtime_error("Cannot open file: " + Quoted(path));
    std::stringstream content;
    content << file.rdbuf();
    return ReadFofnLines(content, path);
}

std::vector<std::string> ReadFofnLines(std::istream& in, const std::string& listName)
{
    auto entries = BAM::ReadFofnLines(in);
    for (size_t i = 0; i < entries.size(); ++i) {
        auto& line = entries[i];
        // Lists written on Windows end their lines in CR LF.
        if (line.ends_with('\r')) line.pop_back();
        const auto where = [&] {
            return (listName.empty() ? "" : listName + ", ") + "line " + std::to_string(i + 1) +
                   ": ";
        };
        if (line.empty()) throw std::runtime_error(where() + "Empty line.");
        if (line.find(' ') != std::string::npos) {
            throw std::runtime_error(where() + "Unexpected whitespace: " + Quoted(line));
        }
    }
    return entries;
}

void CheckFilesReadable(const std::vector<std::string>& paths)
{
    for (const auto& path : paths) {
        if (!std::ifstream{path}) throw std::runtime_error("Unable to open: " + path);
        if (IsDirectory(path))
            throw std::runtime_error("Unable to open: " + path + " is a directory.");
    }
}

std::unordered_set<std::string> ReadOffTargetGroups(const std::string& path)
{
    if (path.empty()) return {};
    const auto names = ReadFileList(path);
    return {names.begin(), names.end()};
}

bool HasFastaEnding(const std::string& name)
{
    return EndsWithAny(name, {"fasta", "fa"});
}

}  // namespace Selvo
}  // namespace Nuvora
