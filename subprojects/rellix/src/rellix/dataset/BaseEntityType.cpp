/*
 * A new entity gets its creation time, formatted by FormatCreatedAt from the current system clock,
 * and the version "3.0.1". One built from XML sets nothing, so only the parsed attributes stand.
 */
#include "rellix/dataset/BaseEntityType.h"

#include "rellix/dataset/TimeStamps.h"

namespace Nuvora {
namespace BAM {
namespace internal {

BaseEntityType::BaseEntityType(const std::string& label, const SchemaNamespace ns)
    : DataSetElement{label, ns}
{
    CreatedAt(FormatCreatedAt(std::chrono::system_clock::now()));
    Version("3.0.1");
}

BaseEntityType::BaseEntityType(const std::string& label, FromInputXml tag, const SchemaNamespace ns)
    : DataSetElement{label, tag, ns}
{
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
