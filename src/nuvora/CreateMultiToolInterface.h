#pragma once

#include "cli2/MultiToolInterface.h"

namespace Nuvora {
namespace Selvo {

/// The program "tovra" with its tools "cluster" and "pigmora", in this order.
CLI_v2::MultiToolInterface CreateMultiToolInterface();

}  // namespace Selvo
}  // namespace Nuvora
