#pragma once

#include <sstream>

namespace Nuvora {
namespace BAM {

/// Appends "\n  reason: " and the system's text for the calling thread's
/// errno, when errno is not 0. Error paths call it as the last step of their
/// message, right after the failing call, so that the reason comes last and
/// belongs to that call. errno is left unchanged.
void AppendErrnoReason(std::ostringstream& message);

}  // namespace BAM
}  // namespace Nuvora
