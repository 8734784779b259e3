#include "rellix/xml/XmlGate.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>

namespace Nuvora {
namespace BAM {
namespace {

static_assert(XmlGate::MaxTextLength == XML_MAX_TEXT_LENGTH);

// Network access is refused; entities are left unsubstituted and no DTD is
// loaded, which are the defaults. XML_PARSE_HUGE stays off: its limits are
// those of xmllint.
constexpr int ParseOptions = XML_PARSE_NONET;

struct ContextDeleter {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};
using ContextPointer = std::unique_ptr<xmlParserCtxt, ContextDeleter>;

// The first fault of one parse; the parser context carries it to the
// callbacks, so that no report reaches another call or thread.
std::optional<XmlFault>& FaultOf(void* context)
{
    return *static_cast<std::optional<XmlFault>*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void Refuse(void* context, XmlFault fault)
{
    std::optional<XmlFault>& first = FaultOf(context);
    if (!first) first = std::move(fault);
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

std::string TextOf(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

int LineOf(void* context)
{
    const xmlParserInputPtr input = static_cast<xmlParserCtxtPtr>(context)->input;
    return input ? input->line : 0;
}

// True when the parser stands at a character rather than at the end.
bool StandsAtText(void* context)
{
    const xmlParserInputPtr input = static_cast<xmlParserCtxtPtr>(context)->input;
    return input && input->cur && input->cur < input->end && *input->cur != 0;
}

// Every error counts, also the namespace errors after which the parser reads
// on. A reference to an undeclared entity is only a warning when the
// document names an external DTD, which is never loaded.
void OnReport(void* context, xmlErrorPtr error)
{
    if (error->level < XML_ERR_ERROR && error->code != XML_WAR_UNDECLARED_ENTITY) return;
    std::string reason = error->message ? error->message : "unknown error";
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    const bool noElement = error->code == XML_ERR_DOCUMENT_EMPTY;
    Refuse(context,
           XmlFault{error->line, std::move(reason), noElement, noElement && StandsAtText(context)});
}

void OnEntityDeclaration(void* context, const xmlChar* name, int, const xmlChar*, const xmlChar*,
                         xmlChar*)
{
    Refuse(context, XmlFault{LineOf(context), "declaration of entity " + TextOf(name) +
                                                  ": no entity is read but the predefined ones"});
}

// The name of a declared attribute type other than CDATA.
std::string TypeName(const int type)
{
    switch (type) {
        case XML_ATTRIBUTE_ID:
            return "ID";
        case XML_ATTRIBUTE_IDREF:
            return "IDREF";
        case XML_ATTRIBUTE_IDREFS:
            return "IDREFS";
        case XML_ATTRIBUTE_ENTITY:
            return "ENTITY";
        case XML_ATTRIBUTE_ENTITIES:
            return "ENTITIES";
        case XML_ATTRIBUTE_NMTOKEN:
            return "NMTOKEN";
        case XML_ATTRIBUTE_NMTOKENS:
            return "NMTOKENS";
        case XML_ATTRIBUTE_NOTATION:
            return "NOTATION";
        default:
            return "enumeration";
    }
}

// pugixml does not read the document type declaration, so it would not see
// attributes that it gives elements by default, nor the blanks that libxml2
// takes out of the values of attributes of any type but CDATA.
void OnAttributeDeclaration(void* context, const xmlChar* element, const xmlChar* attribute,
                            const int type, int, const xmlChar* defaultValue,
                            xmlEnumerationPtr values)
{
    xmlFreeEnumeration(values);
    const std::string where = "attribute " + TextOf(attribute) + " of element " + TextOf(element);
    if (defaultValue != nullptr)
        Refuse(context, XmlFault{LineOf(context),
                                 "default value of " + where +
                                     " in the document type declaration: such defaults are not "
                                     "read"});
    else if (type != XML_ATTRIBUTE_CDATA)
        Refuse(context, XmlFault{LineOf(context), where + " has type " + TypeName(type) +
                                                      " in the document type declaration: only "
                                                      "CDATA attributes are read"});
}

bool IsOneOf(const xmlChar* declared, const std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [declared](const char* name) {
        return xmlStrcasecmp(declared, reinterpret_cast<const xmlChar*>(name)) == 0;
    });
}

bool IsUtf8(const xmlChar* declared)
{
    return IsOneOf(declared, {"UTF-8", "UTF8"});
}

// The encodings pugixml decodes as libxml2 does, by the names a declaration
// gives them; a document in another is read as UTF-8 by pugixml.
bool IsDecodedAlike(const xmlChar* declared)
{
    return IsUtf8(declared) || IsOneOf(declared, {"UTF-16", "UTF16", "UTF-16LE", "UTF-16BE",
                                                  "US-ASCII", "ASCII", "ISO-8859-1", "LATIN1"});
}

// The encoding the text's byte order mark names, nothing when it has none.
// pugixml follows the mark, libxml2 a declaration of another encoding.
const char* MarkedEncoding(const std::string_view text)
{
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) return "UTF-8";
    if (text.rfind("\xFF\xFE", 0) == 0) return "UTF-16LE";
    if (text.rfind("\xFE\xFF", 0) == 0) return "UTF-16BE";
    return nullptr;
}

bool AgreesWithMark(const xmlChar* declared, const std::string_view mark)
{
    if (mark == "UTF-8") return IsUtf8(declared);
    return IsOneOf(declared, {"UTF-16", "UTF16", mark == "UTF-16LE" ? "UTF-16LE" : "UTF-16BE"});
}

// A fault of the encoding the document declares, when it has one.
std::optional<XmlFault> DeclarationFault(const std::string_view text, const xmlChar* declared,
                                         const XmlGate::Encoding encoding)
{
    if (declared == nullptr) return std::nullopt;
    if (encoding == XmlGate::Encoding::Utf8 && !IsUtf8(declared))
        return XmlFault{
            1, "encoding " + TextOf(declared) + " is not read in XML given as a string: UTF-8 is"};
    if (!IsDecodedAlike(declared))
        return XmlFault{
            1, "encoding " + TextOf(declared) + " is not read: UTF-8, UTF-16 and ISO-8859-1 are"};
    if (const char* mark = MarkedEncoding(text); mark && !AgreesWithMark(declared, mark))
        return XmlFault{
            1, "encoding " + TextOf(declared) + " is declared after a byte order mark of " + mark};
    return std::nullopt;
}

// A text held as a string is UTF-8: one that begins as another encoding
// does (a byte order mark, or "<?" in UTF-16) is refused before it is read.
std::optional<XmlFault> EncodingFault(const std::string_view text)
{
    const xmlCharEncoding detected =
        xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<int>(std::min<size_t>(text.size(), 4)));
    if (detected == XML_CHAR_ENCODING_NONE || detected == XML_CHAR_ENCODING_UTF8)
        return std::nullopt;
    const char* name = xmlGetCharEncodingName(detected);
    return XmlFault{1, std::string{"encoding "} + (name ? name : "other than UTF-8") +
                           " is not read in XML given as a string: UTF-8 is"};
}

std::string NameOf(const xmlNode* element)
{
    std::string name = TextOf(element->name);
    if (element->ns && element->ns->prefix) name = TextOf(element->ns->prefix) + ":" + name;
    return name;
}

bool IsBlank(const xmlChar* text)
{
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    return true;
}

// The line of a text's first character that is not white space: libxml2
// numbers a text node with the line where it ends.
long LineOfText(const xmlNode* text)
{
    long line = xmlGetLineNo(text);
    const xmlChar* c = text->content;
    while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r') ++c;
    for (; *c; ++c)
        if (*c == '\n') --line;
    return line;
}

// Text after an element's first child element: the library's elements hold
// one text before their children, so a document with anything but white
// space there is refused rather than read with that text lost or moved.
std::optional<XmlFault> TextAfterChildFault(const xmlDoc* document)
{
    std::vector<const xmlNode*> pending{xmlDocGetRootElement(document)};
    while (!pending.empty()) {
        const xmlNode* element = pending.back();
        pending.pop_back();
        if (!element) continue;
        // Last child first, so that the first fault in the text is the one found.
        for (const xmlNode* node = element->last; node; node = node->prev)
            if (node->type == XML_ELEMENT_NODE) pending.push_back(node);
        const xmlNode* child = nullptr;
        for (const xmlNode* node = element->children; node; node = node->next) {
            if (node->type == XML_ELEMENT_NODE) {
                if (!child) child = node;
            } else if (child &&
                       (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) &&
                       !IsBlank(node->content)) {
                return XmlFault{static_cast<int>(LineOfText(node)),
                                "element " + NameOf(element) +
                                    " has text after its child element " + NameOf(child) +
                                    ": an element's text is read before its first child element "
                                    "only"};
            }
        }
    }
    return std::nullopt;
}

// The text, handed to libxml2 in the pieces it asks for, as a file is.
int ReadPiece(void* source, char* buffer, const int length)
{
    std::string_view& rest = *static_cast<std::string_view*>(source);
    const size_t size = std::min(rest.size(), static_cast<size_t>(std::max(length, 0)));
    std::memcpy(buffer, rest.data(), size);
    rest.remove_prefix(size);
    return static_cast<int>(size);
}

int CloseNothing(void*)
{
    return 0;
}

ContextPointer NewContext(std::optional<XmlFault>& fault)
{
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    ContextPointer context{xmlNewParserCtxt()};
    if (!context) return context;
    context->_private = &fault;
    xmlSAXHandler& sax = *context->sax;
    sax.serror = OnReport;
    sax.entityDecl = OnEntityDeclaration;
    sax.attributeDecl = OnAttributeDeclaration;
    return context;
}

}  // namespace

std::optional<XmlFault> XmlGate::Check(const std::string_view text, const Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        if (std::optional<XmlFault> fault = EncodingFault(text)) return fault;
    std::optional<XmlFault> fault;
    const ContextPointer context = NewContext(fault);
    if (!context) return XmlFault{0, "out of memory for the XML parser"};
    // Read as xmllint reads a file: libxml2 applies its limit on text nodes
    // only to texts it receives in more than one piece.
    std::string_view rest = text;
    const xmlDocPtr document = xmlCtxtReadIO(context.get(), ReadPiece, CloseNothing, &rest, nullptr,
                                             nullptr, ParseOptions);
    if (!fault && document) fault = DeclarationFault(text, document->encoding, encoding);
    if (!fault && document) fault = TextAfterChildFault(document);
    xmlFreeDoc(document);
    // The handler has seen every error; the flags are a second opinion.
    if (!fault && (!context->wellFormed || !context->nsWellFormed))
        fault = XmlFault{LineOf(context.get()), "not well-formed XML"};
    return fault;
}

}  // namespace BAM
}  // namespace Nuvora
