/*
 * Builds the "tovra" command line, which hands control to one of two tools; each tool pairs its
 * interface description with the runner function called when that tool is chosen.
 */
#include "nuvora/CreateMultiToolInterface.h"

#include "nuvora/ProgramVersion.h"
#include "nuvora/cluster/KivInterface.h"
#include "nuvora/cluster/KivRunner.h"
#include "nuvora/pigmora/PigmorerInterface.h"
#include "nuvora/pigmora/PigmorerRunner.h"

namespace Nuvora {
namespace Selvo {

CLI_v2::MultiToolInterface CreateMultiToolInterface()
{
    CLI_v2::MultiToolInterface tovra{"tovra", "Nuvora Vyra Amplicon Analysis.", VersionText()};
    // The tools are registered in this order: "cluster" first, then "pigmora".
    tovra.AddTools({CLI_v2::Tool{"cluster", KivInterface(), KivRunner},
                    CLI_v2::Tool{"pigmora", PigmorerInterface(), PigmorerRunner}});
    return tovra;
}

}  // namespace Selvo
}  // namespace Nuvora
