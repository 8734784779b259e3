#include "nuvora/ProgramVersion.h"

namespace Nuvora {
namespace Selvo {

std::string VersionText() { return ProgramVersion + " (commit " + ProgramCommit() + ")"; }

}  // namespace Selvo
}  // namespace Nuvora
