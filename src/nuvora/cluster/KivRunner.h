#pragma once

#include "cli2/Results.h"

namespace Nuvora {
namespace Selvo {

/// The runner of "tovra cluster": learns the guide loci, assigns every read
/// to a guide and files the reads by locus, then clusters, builds consensus
/// sequences and writes the outputs. Returns 0 when the run completes and 1
/// after logging the reason at ERROR (an empty prefix, no guide record);
/// every other failure leaves as an exception.
int KivRunner(const CLI_v2::Results& results);

}  // namespace Selvo
}  // namespace Nuvora
