#include "nuvora/cluster/ClusterRunFiles.h"

#include <exception>

#include "nuvora/cluster/ClusterOptions.h"
#include "nuvora/cluster/ClusterOutput.h"
#include "nuvora/cluster/InputLists.h"
#include "rellix/files/OutputNameCheck.h"

namespace Nuvora {
namespace Selvo {
namespace {

void AddFilesOf(const std::string& argument, std::vector<std::string>& names)
{
    names.push_back(argument);
    std::vector<std::string> files;
    try {
        // Unchecked: a listed file that cannot be read must not hide the
        // others, one of which may be what an output or log file names.
        files = NamedInputFiles(argument);
    } catch (const std::exception&) {
        return;
    }
    for (const std::string& file : files) {
        names.push_back(file);
        names.push_back(file + ".fai");
        names.push_back(file + ".gzi");
    }
}

}  // namespace

CLI_v2::RunFiles ClusterRunFiles(const KivSettings& settings)
{
    CLI_v2::RunFiles files;
    AddFilesOf(settings.guideInput, files.inputs);
    AddFilesOf(settings.readInput, files.inputs);
    if (!settings.offTargetGroups.empty()) files.inputs.push_back(settings.offTargetGroups);
    const ClusterOutputFiles outputs{settings.prefix};
    files.outputs = {outputs.readInfo, outputs.passed, outputs.failed};
    return files;
}

CLI_v2::RunFiles ClusterRunFiles(const CLI_v2::Results& results)
{
    KivSettings settings;
    settings.guideInput = results[ClusterOptions::GuideInput];
    settings.readInput = results[ClusterOptions::ReadInput];
    settings.prefix = results[ClusterOptions::Prefix];
    settings.offTargetGroups = static_cast<std::string>(results[ClusterOptions::OffTargetGroups]);
    return ClusterRunFiles(settings);
}

void CheckOutputsAreNoInputs(const KivSettings& settings)
{
    const CLI_v2::RunFiles files = ClusterRunFiles(settings);
    BAM::OutputNameCheck::CheckNotAnInput(files.outputs, files.inputs);
}

}  // namespace Selvo
}  // namespace Nuvora
