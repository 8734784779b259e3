/*
 * Opens a named output either as a standard stream whose file the name leads to, or as a new
 * truncated file.
 */
#include "utility/NamedOutput.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <optional>

#include "utility/FileIdentity.h"

namespace Nuvora {
namespace Utility {

NamedOutput::NamedOutput(const std::string& name) : stream_{&file_}
{
    if (const std::optional<int> stream = StandardStreamWritingTo(name)) {
        stream_ = *stream == STDERR_FILENO ? &std::cerr : &std::cout;
        return;
    }
    // errno is cleared first, so a failed open that sets no errno leaves OpenError at 0 rather
    // than at a stale value.
    errno = 0;
    file_.open(name, std::ios::out | std::ios::trunc);
    if (!file_.is_open()) openError_ = errno;
}

bool NamedOutput::IsOpen() const
{
    return stream_ != &file_ || file_.is_open();
}

}  // namespace Utility
}  // namespace Nuvora
