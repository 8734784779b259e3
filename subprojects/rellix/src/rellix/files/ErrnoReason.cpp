/*
 * Adds the system's text for errno to an error message, or nothing when errno is 0.
 */
#include "rellix/files/ErrnoReason.h"

#include <cerrno>
#include <cstring>

namespace Nuvora {
namespace BAM {

void AppendErrnoReason(std::ostringstream& message)
{
    const int error = errno;
    if (error != 0) message << "\n  reason: " << std::strerror(error);
}

}  // namespace BAM
}  // namespace Nuvora
