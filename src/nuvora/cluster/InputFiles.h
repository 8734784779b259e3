#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Nuvora {
namespace Selvo {

/// The files a guide-input or read-input argument names, from one reading
/// of it: a list file is read when the object is made and never again, so
/// that the files a run checks before its work are the files it reads, and
/// a named pipe serves as a list. Making one never throws on bad input:
/// what is wrong with the argument is kept, and Files() throws it.
class InputFiles {
public:
    /// The empty argument, which names no file.
    InputFiles();
    explicit InputFiles(const std::string& argument);

    /// The argument as given.
    const std::string& Argument() const { return argument_; }

    /// Every file the argument names, whatever else is wrong with it, for
    /// telling the files of a run before its checks: the argument itself
    /// when it names a sequence file (IsSequenceFileName), every file its
    /// list names whether or not the list is valid (ListReading::names).
    /// None for a list that cannot be read or another name.
    const std::vector<std::string>& Named() const { return named_; }

    /// The files of the argument: the argument itself when it names a
    /// sequence file (not opened here), the entries of its list file
    /// (IsFileList) after CheckFilesReadable. Suffixes are case-sensitive
    /// and need no dot, so "reads.fq.gz" is only accepted inside a list
    /// file. Throws std::runtime_error for another name ("Unsupported file
    /// extension seen, `fofn` expected: " and the quoted name), for a list
    /// that cannot be read or holds a bad line (ReadListFile, ReadFofnLines),
    /// and as CheckFilesReadable does.
    std::vector<std::string> Files() const;

private:
    std::string argument_;
    std::vector<std::string> named_;
    std::vector<std::string> entries_;  ///< the files, when no error_
    std::optional<std::string> error_;
};

}  // namespace Selvo
}  // namespace Nuvora
