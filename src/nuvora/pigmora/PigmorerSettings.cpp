#include "nuvora/pigmora/PigmorerSettings.h"

#include <stdexcept>
#include <utility>
#include <vector>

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

/// Every name under which an index of `bam` is looked for by the tools
/// that read it with htslib, whether or not one exists: ".bai" and ".csi"
/// after the name, and in place of its extension (the text from the last
/// '.' of the file name, one at its start not counting).
std::vector<std::string> IndexNames(const std::string& bam)
{
    std::vector<std::string> names;
    const size_t slash = bam.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = bam.rfind('.');
    for (const char* index : {".bai", ".csi"}) {
        names.push_back(bam + index);
        if (dot != std::string::npos && dot > nameStart)
            names.push_back(bam.substr(0, dot) + index);
    }
    return names;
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
    for (const std::string& output : {settings.outputBam, settings.outputBam + ".bai"}) {
        if (settings.inputBam == output ||
            (settings.inputBam != "-" && SameFile(settings.inputBam, output)))
            return "Input and Output cannot be the same file, see usage. (output file " + output +
                   " is the input file " + settings.inputBam + ")";
    }
    if (settings.outputBam == "-")
        return "Output bam file cannot be the standard output (\"-\"): it is indexed after "
               "writing, see usage.";
    return std::nullopt;
}

CLI_v2::RunFiles PigmoraRunFiles(const PigmorerSettings& settings)
{
    CLI_v2::RunFiles files;
    if (!settings.readInfoFile.empty()) files.inputs.push_back(settings.readInfoFile);
    files.readsStandardInput = settings.inputBam == "-";
    if (!settings.inputBam.empty() && !files.readsStandardInput) {
        files.inputs.push_back(settings.inputBam);
        for (const std::string& bam : Utility::IndexedNamesOf(settings.inputBam)) {
            for (std::string& index : IndexNames(bam)) files.inputs.push_back(std::move(index));
        }
    }
    files.writesStandardOutput = settings.outputBam == "-";
    if (!settings.outputBam.empty() && !files.writesStandardOutput)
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
