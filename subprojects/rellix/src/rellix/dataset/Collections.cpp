/*
 * Builds the Collections element. Both its new and its input-read forms get an "xmlns" holding the
 * collection metadata URI, looked up once from a default NamespaceTable.
 */
#include "rellix/dataset/Collections.h"

#include "rellix/dataset/NamespaceTable.h"

namespace Nuvora {
namespace BAM {
namespace {

const std::string& CollectionMetadataUri()
{
    // Initialised on first use and reused by every later call.
    static const std::string uri =
        NamespaceTable{}.Entry(SchemaNamespace::COLLECTION_METADATA).Uri();
    return uri;
}

}  // namespace

Collections::Collections() : DataSetElement{"Collections", SchemaNamespace::NONE}
{
    SetAttribute("xmlns", CollectionMetadataUri());
}

Collections::Collections(internal::FromInputXml tag)
    : DataSetElement{"", tag, SchemaNamespace::NONE}
{
    SetAttribute("xmlns", CollectionMetadataUri());
}

}  // namespace BAM
}  // namespace Nuvora
