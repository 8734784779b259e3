#pragma once

#include "cli2/Interface.h"

namespace Nuvora {
namespace Selvo {

/// The command-line interface of the clustering tool "tovra cluster".
CLI_v2::Interface KivInterface();

}  // namespace Selvo
}  // namespace Nuvora
