#include "rellix/header/ChemistryTable.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <ios>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "rellix/files/FileUtilities.h"
#include "rellix/xml/XmlGate.h"
#include "rellix/xml/XmlText.h"

namespace Nuvora {
namespace BAM {
namespace {

/// The file's content; nothing when it cannot be read. It is read whole:
/// handed a stream, the parser would size its buffer by seeking to the end,
/// which for a directory gives a size no allocation can meet.
std::optional<std::string> ReadWhole(const std::string& path)
{
    try {
        std::ifstream in{path, std::ios::binary};
        std::string content{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
        if (!in.is_open() || in.bad()) return std::nullopt;
        return content;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

/// Parses the content with the options texts are read with (XmlText) and
/// automatic encoding detection once it has passed the XML gate; a file that
/// cannot be read is the parser's I/O error.
void Parse(const std::string& path, pugi::xml_document& document)
{
    const std::optional<std::string> content = ReadWhole(path);
    const std::optional<XmlFault> fault = content ? XmlGate::Check(*content) : std::nullopt;
    const pugi::xml_parse_status status =
        content
            ? document.load_buffer(content->data(), content->size(), XmlText::ParseOptions).status
            : pugi::status_io_error;
    if (status == pugi::status_ok && !fault) return;
    std::string reason = "unparseable XML";
    if (status != pugi::status_ok)
        reason += ", error code:" + std::to_string(static_cast<int>(status));
    if (fault) reason += ", " + fault->Text();
    throw BundleChemistryMappingException{path, reason};
}

ChemistryTableRow RowOf(const pugi::xml_node& mapping)
{
    // A missing element is the empty node, whose text is "".
    return ChemistryTableRow{XmlText::Of(mapping.child("BindingKit")),
                             XmlText::Of(mapping.child("SequencingKit")),
                             XmlText::Of(mapping.child("SoftwareVersion")),
                             XmlText::Of(mapping.child("SequencingChemistry")),
                             {}};
}

}  // namespace

BundleChemistryMappingException::BundleChemistryMappingException(std::string path,
                                                                 const std::string& reason)
    : path_{std::move(path)},
      message_{"[rellix] chemistry bundle ERROR: could not load from" + path_ +
               ", reason: " + reason}
{
}

BundleChemistryMappingException::~BundleChemistryMappingException() = default;

const ChemistryTable& BundleChemistryTable()
{
    static const ChemistryTable none;
    // Loaded tables stay for the whole run: a bundle read once is not read
    // again, even when its file changes. Read groups look chemistries up on
    // whichever thread opens their file, so the map is only touched under
    // the lock, and a table is loaded under it too: no caller ever sees a
    // table that is still being filled, and no bundle is read twice.
    static std::mutex guard;
    static std::map<std::string, ChemistryTable> loaded;

    const char* directory = std::getenv(ChemistryBundleDirVariable);
    if (directory == nullptr || *directory == '\0') return none;
    const std::string key{directory};
    const std::lock_guard lock{guard};
    const auto found = loaded.find(key);
    if (found != loaded.end()) return found->second;
    ChemistryTable table = ChemistryTableFromXml(key + "/chemistry.xml");
    // A map's elements never move, so the reference stays good after the
    // lock is released and other directories are added.
    return loaded.emplace(key, std::move(table)).first->second;
}

ChemistryTable ChemistryTableFromXml(const std::string& path)
{
    if (!FileUtilities::Exists(path))
        throw BundleChemistryMappingException{
            path, "ZEPH_CHEMISTRY_BUNDLE_DIR defined but file not found"};

    pugi::xml_document document;
    Parse(path, document);

    const pugi::xml_node root = document.document_element();
    if (!root) throw BundleChemistryMappingException{path, "could not fetch XML root node"};
    if (std::string_view{root.name()} != "MappingTable")
        throw BundleChemistryMappingException{path, "MappingTable not found"};

    try {
        ChemistryTable table;
        for (const pugi::xml_node& mapping : root.children("Mapping"))
            if (mapping.type() == pugi::node_element) table.push_back(RowOf(mapping));
        return table;
    } catch (const std::exception& e) {
        throw BundleChemistryMappingException{
            path, std::string{"Mapping entries unparseable - "} + e.what()};
    }
}

}  // namespace BAM
}  // namespace Nuvora
