#pragma once

#include <functional>

#include "cli2/Results.h"

namespace Nuvora {
namespace CLI_v2 {

/// A tool's runner: reads the parsed results and returns the exit status
/// (0 success, 1 a failure it has already logged at ERROR).
using ResultsHandler = std::function<int(const Results&)>;

}  // namespace CLI_v2
}  // namespace Nuvora
