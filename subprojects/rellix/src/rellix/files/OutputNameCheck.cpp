/*
 * Checks a run's output names. lstat refuses any existing name that is neither a regular file nor
 * a link, and file identities refuse any output that is the same file as an input. Check runs the
 * first test on every output before running the second on any of them.
 */
#include "rellix/files/OutputNameCheck.h"

#include <sys/stat.h>

#include <optional>
#include <stdexcept>

namespace Nuvora {
namespace BAM {

void OutputNameCheck::CheckReplaceable(const std::string& output)
{
    struct stat info {};
    // lstat examines a link itself, not the file it points to; a name that cannot be stat'ed, such
    // as one not made yet, passes.
    if (output == "-" || ::lstat(output.c_str(), &info) != 0) return;
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        throw std::runtime_error{output + " exists and is not a regular file"};
}

void OutputNameCheck::CheckNotAnInput(const std::vector<std::string>& outputs,
                                      const std::vector<std::string>& inputs)
{
    // The inputs' identities are found once here and used for every output.
    CheckNotAnInput(outputs, Utility::NamedFileIdentities{inputs});
}

void OutputNameCheck::CheckNotAnInput(const std::vector<std::string>& outputs,
                                      const Utility::NamedFileIdentities& inputs)
{
    for (const std::string& output : outputs) {
        if (output == "-") continue;
        const std::optional<std::string> input =
            inputs.FirstSameFileAs(Utility::FileIdentity{output});
        if (input)
            throw std::runtime_error{"output file " + output + " is the input file " + *input};
    }
}

void OutputNameCheck::Check(const std::vector<std::string>& outputs,
                            const std::vector<std::string>& inputs)
{
    Check(outputs, Utility::NamedFileIdentities{inputs});
}

void OutputNameCheck::Check(const std::vector<std::string>& outputs,
                            const Utility::NamedFileIdentities& inputs)
{
    for (const std::string& output : outputs) CheckReplaceable(output);
    CheckNotAnInput(outputs, inputs);
}

}  // namespace BAM
}  // namespace Nuvora
