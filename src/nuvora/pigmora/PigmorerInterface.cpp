/*
 * Builds the command line of "tovra pigmora": its name, a one-line description and the version
 * text, the three file arguments in order, and a finder that turns the parsed results into the
 * run's files.
 */
#include "nuvora/pigmora/PigmorerInterface.h"

#include "cli2/Results.h"
#include "nuvora/ProgramVersion.h"
#include "nuvora/pigmora/PigmorerSettings.h"

namespace Nuvora {
namespace Selvo {

CLI_v2::Interface PigmorerInterface()
{
    CLI_v2::Interface interface {
        "tovra pigmora", "Add color tags to BAM records, based on tovra clusters.", VersionText()
    };
    interface.AddPositionalArguments({PigmorerArguments::ReadInfoFile, PigmorerArguments::InputBam,
                                      PigmorerArguments::OutputBam});
    interface.RunFilesFinder(
        [](const CLI_v2::Results& results) { return PigmoraRunFiles(results); });
    return interface;
}

}  // namespace Selvo
}  // namespace Nuvora
