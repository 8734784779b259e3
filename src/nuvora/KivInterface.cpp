/*
 * Describes the "tovra cluster" command line: its name, one-line help and version text.
 */
#include "nuvora/KivInterface.h"

#include "nuvora/ProgramVersion.h"

namespace Nuvora {
namespace Selvo {

CLI_v2::Interface KivInterface()
{
    CLI_v2::Interface interface {
        "tovra cluster", "Run clustering tool.", VersionText()
    };
    return interface;
}

}  // namespace Selvo
}  // namespace Nuvora
