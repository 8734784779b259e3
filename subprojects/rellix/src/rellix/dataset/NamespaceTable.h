#pragma once

#include <map>
#include <string>
#include <string_view>

#include "rellix/dataset/NamespaceEntry.h"
#include "rellix/dataset/SchemaNamespace.h"

namespace Nuvora {
namespace BAM {

namespace internal {

/// The host under which the schema family is published; every default URI is
/// "http://" + SchemaHost + "/" + the schema file name. Documents written and
/// read by one build agree on it, since the reader maps namespace
/// declarations to namespaces by exact URI.
inline constexpr std::string_view SchemaHost{"schemas.nuvora.example"};

}  // namespace internal

/// The namespaces of one dataset document: a prefix and URI per schema
/// namespace, and the namespace of the document's unprefixed names.
///
/// A new table holds the fifteen default entries (SchemaNamespace NONE to
/// SEEDING_DATA) and the default namespace DATASETS. The XML reader replaces
/// entries as it meets a document's namespace declarations; the writer reads
/// them. A table is a value, copied with the dataset root that owns it.
class NamespaceTable {
public:
    NamespaceTable();

    /// Throws std::out_of_range ("map::at") when the table has no entry for
    /// the namespace, which for a new table means a value outside 0 to 14.
    const NamespaceEntry& Entry(SchemaNamespace ns) const;

    /// Every entry, by namespace.
    const std::map<SchemaNamespace, NamespaceEntry>& Entries() const { return entries_; }

    SchemaNamespace DefaultNamespace() const { return defaultNamespace_; }
    void SetDefaultNamespace(SchemaNamespace ns) { defaultNamespace_ = ns; }

    /// Entry(DefaultNamespace()); fails as Entry does.
    const NamespaceEntry& DefaultEntry() const;

    /// The namespace of the lowest-valued entry whose URI equals the text
    /// exactly; NONE when no entry does (and for the empty text).
    SchemaNamespace NamespaceOfUri(const std::string& uri) const;

    /// Gives the namespace this prefix and URI, replacing its entry or adding
    /// one. The default namespace is left as it is.
    void Register(SchemaNamespace ns, const NamespaceEntry& entry);

    /// The schema namespace of an element label (exact bytes, no prefix) from
    /// the process-wide label table; NONE for a label without a row. The
    /// answer does not depend on the table it is asked through.
    static SchemaNamespace ElementSchemaNamespace(const std::string& label);

private:
    std::map<SchemaNamespace, NamespaceEntry> entries_;
    SchemaNamespace defaultNamespace_ = SchemaNamespace::DATASETS;
};

}  // namespace BAM
}  // namespace Nuvora
