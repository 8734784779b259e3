#include "rellix/files/OutputNameCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>

namespace Nuvora {
namespace BAM {
namespace {

struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

/// The file a name reaches, links followed; none for "-" or a missing name.
std::optional<FileId> IdOf(const std::string& name)
{
    struct stat info {};
    if (name == "-" || ::stat(name.c_str(), &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

/// The file an input reads: for "-", the regular file on the standard input
/// (a pipe or terminal is no file an output could replace).
std::optional<FileId> InputIdOf(const std::string& input)
{
    if (input != "-") return IdOf(input);
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

}  // namespace

void OutputNameCheck::CheckReplaceable(const std::string& output)
{
    struct stat info {};
    if (output == "-" || ::lstat(output.c_str(), &info) != 0) return;
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        throw std::runtime_error{output + " exists and is not a regular file"};
}

void OutputNameCheck::CheckNotAnInput(const std::vector<std::string>& outputs,
                                      const std::vector<std::string>& inputs)
{
    for (const std::string& output : outputs) {
        const std::optional<FileId> outputId = IdOf(output);
        if (!outputId) continue;
        for (const std::string& input : inputs) {
            if (InputIdOf(input) == outputId) {
                throw std::runtime_error{"output file " + output + " is the input file " +
                                         (input == "-" ? "stdin" : input)};
            }
        }
    }
}

void OutputNameCheck::Check(const std::vector<std::string>& outputs,
                            const std::vector<std::string>& inputs)
{
    for (const std::string& output : outputs) CheckReplaceable(output);
    CheckNotAnInput(outputs, inputs);
}

}  // namespace BAM
}  // namespace Nuvora
