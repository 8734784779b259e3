#include "nuvora/pigmora/PigmorerInterface.h"

#include "nuvora/ProgramVersion.h"

namespace Nuvora {
namespace Selvo {

CLI_v2::Interface PigmorerInterface()
{
    CLI_v2::Interface interface {
        "tovra pigmora", "Add color tags to BAM records, based on tovra clusters.", VersionText()
    };
    interface.AddPositionalArguments({PigmorerArguments::ReadInfoFile, PigmorerArguments::InputBam,
                                      PigmorerArguments::OutputBam});
    return interface;
}

}  // namespace Selvo
}  // namespace Nuvora
