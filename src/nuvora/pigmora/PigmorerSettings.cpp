#include "nuvora/pigmora/PigmorerSettings.h"

#include <stdexcept>

#include "cli2/Results.h"
#include "nuvora/pigmora/PigmorerInterface.h"
#include "utility/FileIdentity.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// True when both names reach the same file (see Utility::FileIdentity).
bool SameFile(const std::string& a, const std::string& b)
{
    return Utility::FileIdentity{a}.IsSameFileAs(Utility::FileIdentity{b});
}

/// A positional value as given; empty when the command line has none.
std::string GivenValue(const CLI_v2::Results& results, const CLI_v2::PositionalArgument& argument)
{
    try {
        return results[argument];
    } catch (const std::out_of_range&) {
        return {};
    }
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

CLI_v2::RunFiles PigmoraRunFiles(const PigmorerSettings& settings)
{
    CLI_v2::RunFiles files;
    for (const std::string& input : {settings.readInfoFile, settings.inputBam}) {
        if (!input.empty()) files.inputs.push_back(input);
    }
    if (!settings.inputBam.empty() && settings.inputBam != "-") {
        for (const char* index : {".bai", ".csi"})
            files.inputs.push_back(settings.inputBam + index);
    }
    if (!settings.outputBam.empty())
        files.outputs = {settings.outputBam, settings.outputBam + ".bai"};
    return files;
}

CLI_v2::RunFiles PigmoraRunFiles(const CLI_v2::Results& results)
{
    PigmorerSettings settings;
    settings.readInfoFile = GivenValue(results, PigmorerArguments::ReadInfoFile);
    settings.inputBam = GivenValue(results, PigmorerArguments::InputBam);
    settings.outputBam = GivenValue(results, PigmorerArguments::OutputBam);
    return PigmoraRunFiles(settings);
}

}  // namespace Selvo
}  // namespace Nuvora
