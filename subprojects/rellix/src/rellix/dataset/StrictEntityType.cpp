/*
 * Builds a strict entity in one of two ways. A new one gets its type name as MetaType, a name
 * time-stamped from the current clock and a new UniqueId; one read from input XML gets none of
 * these here.
 */
#include "rellix/dataset/StrictEntityType.h"

#include "rellix/dataset/TimeStamps.h"

namespace Nuvora {
namespace BAM {
namespace internal {

StrictEntityType::StrictEntityType(const std::string& typeName, const std::string& label,
                                   const SchemaNamespace ns)
    : BaseEntityType{label, ns}
{
    MetaType(typeName);
    TimeStampedName(FormatTimeStampedName(typeName, std::chrono::system_clock::now()));
    UniqueId(NewUniqueId());
}

// Sets no attributes itself, because the read document supplies them.
StrictEntityType::StrictEntityType(const std::string&, const std::string& label, FromInputXml tag,
                                   const SchemaNamespace ns)
    : BaseEntityType{label, tag, ns}
{
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
