#include "nuvora/pigmora/PigmorerRunner.h"

#include "logging/LogMessage.h"

namespace Nuvora {
namespace Selvo {

int PigmorerRunner(const CLI_v2::Results& /*results*/)
{
    NUVORA_LOG_ERROR << "tovra pigmora is not available in this build";
    return 1;
}

}  // namespace Selvo
}  // namespace Nuvora
