/*
 * Sets htslib's log level to off, both from a static initializer before main and whenever
 * SwitchOffHtslibLogging is called.
 */
#include "rellix/bamio/HtslibLogging.h"

#include <htslib/hts_log.h>

namespace Nuvora {
namespace BAM {
namespace internal {

void SwitchOffHtslibLogging()
{
    hts_set_log_level(HTS_LOG_OFF);
}

namespace {

// The lambda runs during static initialization; the flag exists only to give it a place to run.
[[maybe_unused]] const bool htslibLoggingOff = [] {
    SwitchOffHtslibLogging();
    return true;
}();

}  // namespace
}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
