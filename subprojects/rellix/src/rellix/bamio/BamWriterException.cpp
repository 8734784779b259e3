/*
 * Builds the full error text once at construction, so what() only hands back the stored string; it
 * stays valid while the exception object lives.
 */
#include "rellix/bamio/BamWriterException.h"

#include <sstream>

#include "rellix/files/ErrnoReason.h"

namespace Nuvora {
namespace BAM {

BamWriterException::BamWriterException(const std::string& filename, const std::string& reason)
{
    std::ostringstream msg;
    msg << "[rellix] BAM writer ERROR: " << reason << ":\n  file: " << filename;
    // This must follow the file name, because the errno reason is appended as a last "\n  reason:
    // " line.
    AppendErrnoReason(msg);
    message_ = msg.str();
}

const char* BamWriterException::what() const noexcept
{
    return message_.c_str();
}

}  // namespace BAM
}  // namespace Nuvora
