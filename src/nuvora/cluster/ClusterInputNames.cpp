/*
 * Collects every path a cluster run may read and refuses to start when one of the run's three
 * output files is among them.
 */
#include "nuvora/cluster/ClusterInputNames.h"

#include "nuvora/cluster/ClusterOutput.h"
#include "nuvora/cluster/InputLists.h"
#include "rellix/files/OutputNameCheck.h"

namespace Nuvora {
namespace Selvo {
namespace {

void AddFilesOf(const std::string& argument, std::vector<std::string>& names)
{
    // The argument itself is listed as well as the files ExpandInputFiles returns for it, so an
    // output can overwrite neither the list nor a listed file.
    names.push_back(argument);
    for (const std::string& file : ExpandInputFiles(argument)) {
        names.push_back(file);
        // Index companions are included too, so an output cannot replace an index that belongs to
        // an input.
        names.push_back(file + ".fai");
        names.push_back(file + ".gzi");
    }
}

}  // namespace

std::vector<std::string> ClusterInputNames(const KivSettings& settings)
{
    std::vector<std::string> names;
    AddFilesOf(settings.guideInput, names);
    AddFilesOf(settings.readInput, names);
    // An empty setting means no off-target list was given, so there is no path to add.
    if (!settings.offTargetGroups.empty()) names.push_back(settings.offTargetGroups);
    return names;
}

void CheckOutputsAreNoInputs(const KivSettings& settings)
{
    const ClusterOutputFiles outputs{settings.prefix};
    BAM::OutputNameCheck::CheckNotAnInput({outputs.readInfo, outputs.passed, outputs.failed},
                                          ClusterInputNames(settings));
}

}  // namespace Selvo
}  // namespace Nuvora
