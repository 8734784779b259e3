#include "nuvora/cluster/ClusterRunFiles.h"

#include <sys/stat.h>

#include <exception>
#include <set>

#include "nuvora/cluster/ClusterOptions.h"
#include "nuvora/cluster/ClusterOutput.h"
#include "nuvora/cluster/InputLists.h"
#include "nuvora/cluster/LocusClustering.h"
#include "nuvora/cluster/LocusNames.h"
#include "nuvora/cluster/SequenceFiles.h"
#include "rellix/files/OutputNameCheck.h"
#include "utility/FileIdentity.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// The index names the readers take for a file, whether or not one exists.
void AddIndexNames(const std::string& file, std::vector<std::string>& names)
{
    names.push_back(file + ".fai");
    names.push_back(file + ".gzi");
}

/// A listed file with its index names and those of the file its links lead
/// to: a log under either would be taken for the index by the next tool
/// that reads the file.
void AddListedFile(const std::string& file, std::vector<std::string>& names)
{
    names.push_back(file);
    for (const std::string& indexed : Utility::IndexedNamesOf(file)) AddIndexNames(indexed, names);
}

/// An argument and every file it names, each line of a list whatever else
/// is wrong with the list (InputFiles::Named): a bad line must not hide the
/// others, one of which may be what the log or alarms file names.
void AddFilesOf(const InputFiles& input, std::vector<std::string>& names)
{
    names.push_back(input.Argument());
    for (const std::string& file : input.Named()) AddListedFile(file, names);
}

/// The guide groups of the records of every guide file, as far as each can
/// be read. Only regular files are read: the data of a pipe would be gone
/// before the run reads it.
std::set<std::string> GuideGroups(const InputFiles& guideInput)
{
    std::set<std::string> groups;
    for (const std::string& file : guideInput.Named()) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        try {
            ForEachSequence(file, [&groups](const std::string& name, const std::string&) {
                groups.insert(GroupName(name));
            });
        } catch (const std::exception&) {
        }
    }
    return groups;
}

/// The graph files the run may write (WritesLocusGraphs): one per read file
/// and guide group.
void AddGraphFiles(const KivSettings& settings, std::vector<std::string>& outputs)
{
    if (!WritesLocusGraphs(settings)) return;
    const std::set<std::string> groups = GuideGroups(settings.guideInput);
    for (const std::string& file : settings.readInput.Named()) {
        for (const std::string& group : groups) outputs.push_back(DotFileName(file, group));
    }
}

}  // namespace

std::vector<std::string> ClusterInputFiles(const KivSettings& settings)
{
    std::vector<std::string> inputs;
    AddFilesOf(settings.guideInput, inputs);
    AddFilesOf(settings.readInput, inputs);
    if (!settings.offTargetGroups.empty()) inputs.push_back(settings.offTargetGroups);
    return inputs;
}

CLI_v2::RunFiles ClusterRunFiles(const KivSettings& settings)
{
    CLI_v2::RunFiles files;
    files.inputs = ClusterInputFiles(settings);
    const ClusterOutputFiles outputs{settings.prefix};
    files.outputs = {outputs.readInfo, outputs.passed, outputs.failed};
    AddGraphFiles(settings, files.outputs);
    return files;
}

CLI_v2::RunFiles ClusterRunFiles(const CLI_v2::Results& results)
{
    KivSettings settings;
    const std::string& guideInput = results[ClusterOptions::GuideInput];
    const std::string& readInput = results[ClusterOptions::ReadInput];
    settings.guideInput = InputFiles{guideInput};
    // One list given as both inputs is read once too.
    settings.readInput = readInput == guideInput ? settings.guideInput : InputFiles{readInput};
    settings.prefix = results[ClusterOptions::Prefix];
    settings.offTargetGroups = static_cast<std::string>(results[ClusterOptions::OffTargetGroups]);
    try {
        settings.logLevel = results.LogLevel();
    } catch (const std::exception&) {
        // A level that does not read stops the run before its logger exists.
    }
    CLI_v2::RunFiles files = ClusterRunFiles(settings);
    files.readings = std::vector<InputFiles>{settings.guideInput, settings.readInput};
    return files;
}

void CheckOutputsAreNoInputs(const KivSettings& settings)
{
    const CLI_v2::RunFiles files = ClusterRunFiles(settings);
    BAM::OutputNameCheck::CheckNotAnInput(files.outputs, files.inputs);
}

}  // namespace Selvo
}  // namespace Nuvora
