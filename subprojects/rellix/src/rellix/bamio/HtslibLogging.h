#pragma once

namespace Nuvora {
namespace BAM {
namespace internal {

/// Sets htslib's own log level to 0, so that htslib prints nothing and every
/// failure reaches the caller as this library's exception only.
///
/// It runs before main; the BAM file, reader and writer also call it when
/// they open a file, which links the start-up step into every program that
/// touches BAM files (a static library drops object files nobody refers to).
void SwitchOffHtslibLogging();

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
