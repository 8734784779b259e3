#pragma once

#include <exception>
#include <string>
#include <vector>

namespace Nuvora {
namespace BAM {

/// One combination of consumables and basecaller that names a sequencing
/// chemistry.
struct ChemistryTableRow {
    std::string bindingKit;
    std::string sequencingKit;
    std::string basecallerVersion;  ///< major.minor, nothing after them
    std::string chemistry;          ///< the sequencing chemistry name
    std::string note;               ///< not read by lookups; empty in bundle rows
};

/// Rows in lookup order: the first matching row answers.
using ChemistryTable = std::vector<ChemistryTableRow>;

/// The environment variable naming a chemistry bundle directory, whose
/// "chemistry.xml" is consulted before the built-in table.
inline constexpr const char* ChemistryBundleDirVariable = "ZEPH_CHEMISTRY_BUNDLE_DIR";

/// A chemistry bundle file that cannot be used.
class BundleChemistryMappingException : public std::exception {
public:
    BundleChemistryMappingException(std::string path, const std::string& reason);
    ~BundleChemistryMappingException() override;

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
    std::string message_;
};

/// The chemistry table built into the library, made on first use.
const ChemistryTable& BuiltInChemistryTable();

/// The table of the bundle directory that the environment variable names at
/// this moment; an empty table when it is unset or empty. Each directory's
/// file is read once per process, at its first successful load (a failed
/// load is tried again at the next call). Safe to call from any thread: a
/// table is loaded once and complete before any caller sees it. Throws
/// BundleChemistryMappingException when the file cannot be used.
const ChemistryTable& BundleChemistryTable();

/// Reads a chemistry bundle file:
///
///   <MappingTable>
///     <Mapping>
///       <BindingKit>..</BindingKit> <SequencingKit>..</SequencingKit>
///       <SoftwareVersion>major.minor</SoftwareVersion>
///       <SequencingChemistry>..</SequencingChemistry>
///     </Mapping>
///     ...
///   </MappingTable>
///
/// One row per "Mapping" element, in document order; each value is the text
/// of the first element of its name, read as a dataset document's texts are
/// (XmlText); a missing value is an empty text. Throws
/// BundleChemistryMappingException for a missing file, content that is not
/// XML, or another document element. Content that does not pass the XML
/// gate (XmlGate) or that pugixml does not parse is "unparseable XML",
/// followed by ", error code:" and pugixml's status when it refuses the
/// content, and by ", line <n>: " and libxml2's reason when the gate does.
ChemistryTable ChemistryTableFromXml(const std::string& path);

}  // namespace BAM
}  // namespace Nuvora
