#include "rellix/xml/XmlGate.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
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

// An element the parser is inside, and its first child element so far.
struct OpenElement {
    const xmlNode* element = nullptr;
    const xmlNode* firstChild = nullptr;
};

// What one parse keeps beside libxml2's tree; the parser context carries it
// to the callbacks, so that no report reaches another call or thread.
struct ParseState {
    std::optional<XmlFault> fault;           // the first fault libxml2 reported
    std::optional<XmlFault> textAfterChild;  // the first text after a child element
    std::vector<OpenElement> open;           // from the root down
    int line = 1;                            // where the parser stood after its last event
    // The tree builder's callbacks, which the gate's own call first.
    startElementNsSAX2Func startElement = nullptr;
    endElementNsSAX2Func endElement = nullptr;
    charactersSAXFunc characters = nullptr;
    cdataBlockSAXFunc cdataBlock = nullptr;
    commentSAXFunc comment = nullptr;
    processingInstructionSAXFunc processingInstruction = nullptr;
};

xmlParserCtxtPtr ParserOf(void* context)
{
    return static_cast<xmlParserCtxtPtr>(context);
}

ParseState& StateOf(void* context)
{
    return *static_cast<ParseState*>(ParserOf(context)->_private);
}

void Refuse(void* context, XmlFault fault)
{
    std::optional<XmlFault>& first = StateOf(context).fault;
    if (!first) first = std::move(fault);
    xmlStopParser(ParserOf(context));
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

// libxml2 calls back once it has read a piece of markup or text, so the line
// it stands at is where the next piece begins. Its own count is used rather
// than the line numbers of its nodes, which stop at 65,535 and which a text
// node takes from wherever the parser stood when it made it.
void Passed(void* context)
{
    StateOf(context).line = LineOf(context);
}

void OnStartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                    const xmlChar* uri, const int namespaceCount, const xmlChar** namespaces,
                    const int attributeCount, const int defaultedCount, const xmlChar** attributes)
{
    ParseState& state = StateOf(context);
    state.startElement(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                       defaultedCount, attributes);
    const xmlNode* element = ParserOf(context)->node;
    if (!state.open.empty() && !state.open.back().firstChild)
        state.open.back().firstChild = element;
    state.open.push_back({element, nullptr});
    Passed(context);
}

void OnEndElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                  const xmlChar* uri)
{
    ParseState& state = StateOf(context);
    state.endElement(context, localName, prefix, uri);
    if (!state.open.empty()) state.open.pop_back();
    Passed(context);
}

// Text after an element's first child element: the library's elements hold
// one text before their children, so a document with anything but white
// space there is refused rather than read with that text lost or moved. The
// line named is that of the text's first character that is not white space.
// libxml2 hands a character reference over alone, so the line feeds before
// that character in what it hands over are written ones, which it counts
// (a lone carriage return, which it reads as a line feed, it does not).
void CheckTextAfterChild(void* context, const xmlChar* text, const int length)
{
    ParseState& state = StateOf(context);
    if (state.textAfterChild || state.open.empty()) return;
    const OpenElement& open = state.open.back();
    if (!open.element || !open.firstChild) return;
    const std::string_view piece{reinterpret_cast<const char*>(text),
                                 static_cast<size_t>(std::max(length, 0))};
    const size_t first = piece.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos) return;
    const int line =
        state.line + static_cast<int>(std::count(piece.begin(), piece.begin() + first, '\n'));
    state.textAfterChild =
        XmlFault{line, "element " + NameOf(open.element) + " has text after its child element " +
                           NameOf(open.firstChild) +
                           ": an element's text is read before its first child element only"};
}

void OnCharacters(void* context, const xmlChar* text, const int length)
{
    StateOf(context).characters(context, text, length);
    CheckTextAfterChild(context, text, length);
    Passed(context);
}

void OnCData(void* context, const xmlChar* text, const int length)
{
    StateOf(context).cdataBlock(context, text, length);
    CheckTextAfterChild(context, text, length);
    Passed(context);
}

void OnComment(void* context, const xmlChar* text)
{
    StateOf(context).comment(context, text);
    Passed(context);
}

void OnProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data)
{
    StateOf(context).processingInstruction(context, target, data);
    Passed(context);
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

ContextPointer NewContext(ParseState& state)
{
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    ContextPointer context{xmlNewParserCtxt()};
    if (!context) return context;
    context->_private = &state;
    xmlSAXHandler& sax = *context->sax;
    sax.serror = OnReport;
    sax.entityDecl = OnEntityDeclaration;
    sax.attributeDecl = OnAttributeDeclaration;
    state.startElement = std::exchange(sax.startElementNs, OnStartElement);
    state.endElement = std::exchange(sax.endElementNs, OnEndElement);
    // White space libxml2 would call ignorable goes the way of other text
    // while both callbacks are one, as they are when blanks are kept.
    if (sax.ignorableWhitespace == sax.characters) sax.ignorableWhitespace = OnCharacters;
    state.characters = std::exchange(sax.characters, OnCharacters);
    state.cdataBlock = std::exchange(sax.cdataBlock, OnCData);
    state.comment = std::exchange(sax.comment, OnComment);
    state.processingInstruction = std::exchange(sax.processingInstruction, OnProcessingInstruction);
    return context;
}

}  // namespace

std::optional<XmlFault> XmlGate::Check(const std::string_view text, const Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        if (std::optional<XmlFault> fault = EncodingFault(text)) return fault;
    ParseState state;
    const ContextPointer context = NewContext(state);
    if (!context) return XmlFault{0, "out of memory for the XML parser"};
    // Read as xmllint reads a file: libxml2 applies its limit on text nodes
    // only to texts it receives in more than one piece.
    std::string_view rest = text;
    const xmlDocPtr document = xmlCtxtReadIO(context.get(), ReadPiece, CloseNothing, &rest, nullptr,
                                             nullptr, ParseOptions);
    std::optional<XmlFault>& fault = state.fault;
    if (!fault && document) fault = DeclarationFault(text, document->encoding, encoding);
    if (!fault && document) fault = state.textAfterChild;
    xmlFreeDoc(document);
    // The handler has seen every error; the flags are a second opinion.
    if (!fault && (!context->wellFormed || !context->nsWellFormed))
        fault = XmlFault{LineOf(context.get()), "not well-formed XML"};
    return fault;
}

}  // namespace BAM
}  // namespace Nuvora
