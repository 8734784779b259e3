/*
 * Runner for "tovra cluster" that only logs an error and returns exit status 1.
 */
#include "nuvora/KivRunner.h"

#include "logging/LogMessage.h"

namespace Nuvora {
namespace Selvo {

int KivRunner(const CLI_v2::Results& /*results*/)
{
    NUVORA_LOG_ERROR << "tovra cluster is not available in this build";
    return 1;
}

}  // namespace Selvo
}  // namespace Nuvora
