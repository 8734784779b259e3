#include "nuvora/pigmora/PigmorerSettings.h"

#include <sys/stat.h>

#include "cli2/Results.h"
#include "nuvora/pigmora/PigmorerInterface.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// True when both names reach the same file (device and inode); a name that
/// reaches no file is the same as nothing.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

PigmorerSettings::PigmorerSettings(const CLI_v2::Results& results)
    : readInfoFile{results[PigmorerArguments::ReadInfoFile]},
      inputBam{results[PigmorerArguments::InputBam]},
      outputBam{results[PigmorerArguments::OutputBam]},
      writerThreads{results.NumThreads()}
{
}

std::optional<std::string> SettingsProblem(const PigmorerSettings& settings)
{
    if (settings.readInfoFile.empty()) return "Missing input read info file, see usage.";
    if (settings.inputBam.empty()) return "Missing input bam file, see usage.";
    if (settings.outputBam.empty()) return "Missing output bam file, see usage.";
    // The output and its index replace what stands under their names, so
    // neither may be the input; "-" (the standard input) is no file here.
    if (settings.inputBam == settings.outputBam ||
        (settings.inputBam != "-" && (SameFile(settings.inputBam, settings.outputBam) ||
                                      SameFile(settings.inputBam, settings.outputBam + ".bai"))))
        return "Input and Output cannot be the same file, see usage.";
    if (settings.outputBam == "-")
        return "Output bam file cannot be the standard output (\"-\"): it is indexed after "
               "writing, see usage.";
    return std::nullopt;
}

}  // namespace Selvo
}  // namespace Nuvora
