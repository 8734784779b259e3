/*
 * Formats the whole message once, at construction, so what() only returns the stored text.
 */
#include "rellix/nvi/NviBuilderException.h"

namespace Nuvora {
namespace BAM {

NviBuilderException::NviBuilderException(const std::string& filename, const std::string& reason)
    : message_{"[rellix] NVI index builder ERROR: " + reason + ":\n  file: " + filename}
{
}

}  // namespace BAM
}  // namespace Nuvora
