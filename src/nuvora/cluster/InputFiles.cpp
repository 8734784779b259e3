/*
 * The constructor reads the argument once. A sequence file name stands for itself, a list file is
 * read into names, entries and any error, and any other name keeps an error. Files() later throws
 * that kept error and, for lists, checks that each entry opens.
 */
#include "nuvora/cluster/InputFiles.h"

#include <stdexcept>
#include <utility>

#include "nuvora/cluster/InputLists.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace Selvo {

InputFiles::InputFiles() : InputFiles{std::string{}} {}

InputFiles::InputFiles(const std::string& argument) : argument_{argument}
{
    if (IsSequenceFileName(argument)) {
        named_ = {argument};
        entries_ = {argument};
        return;
    }
    if (!IsFileList(argument)) {
        error_ = "Unsupported file extension seen, `fofn` expected: \"" +
                 Utility::Excerpt(argument) + "\"";
        return;
    }
    ListReading list = ReadListFile(argument);
    named_ = std::move(list.names);
    entries_ = std::move(list.entries);
    error_ = std::move(list.error);
}

std::vector<std::string> InputFiles::Files() const
{
    if (error_) throw std::runtime_error(*error_);
    // Readability is checked on each call, not when the object is made, so it reflects the files
    // at that time.
    if (IsFileList(argument_)) CheckFilesReadable(entries_, argument_);
    return entries_;
}

}  // namespace Selvo
}  // namespace Nuvora
