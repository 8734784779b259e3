#pragma once

#include "cli2/Results.h"

namespace Nuvora {
namespace Selvo {

/// The runner of "tovra pigmora": returns 0 when the run completes and 1
/// after logging the reason at ERROR.
int PigmorerRunner(const CLI_v2::Results& results);

}  // namespace Selvo
}  // namespace Nuvora
