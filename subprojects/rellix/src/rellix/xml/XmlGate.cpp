#include "rellix/xml/XmlGate.h"

#include <climits>
#include <memory>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>

namespace Nuvora {
namespace BAM {
namespace {

// Network access is refused; entities are left unsubstituted and no DTD is
// loaded, which are the defaults.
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

// Every error counts, also the namespace errors after which the parser reads
// on. A reference to an undeclared entity is only a warning when the
// document names an external DTD, which is never loaded.
void OnReport(void* context, xmlErrorPtr error)
{
    if (error->level < XML_ERR_ERROR && error->code != XML_WAR_UNDECLARED_ENTITY) return;
    std::string reason = error->message ? error->message : "unknown error";
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    Refuse(context,
           XmlFault{error->line, std::move(reason), error->code == XML_ERR_DOCUMENT_EMPTY});
}

void OnEntityDeclaration(void* context, const xmlChar* name, int, const xmlChar*, const xmlChar*,
                         xmlChar*)
{
    Refuse(context, XmlFault{LineOf(context), "declaration of entity " + TextOf(name) +
                                                  ": no entity is read but the predefined ones"});
}

// pugixml does not read the document type declaration, so it would not see
// attributes that it gives elements by default.
void OnAttributeDeclaration(void* context, const xmlChar* element, const xmlChar* attribute, int,
                            int, const xmlChar* defaultValue, xmlEnumerationPtr values)
{
    xmlFreeEnumeration(values);
    if (defaultValue == nullptr) return;
    Refuse(context, XmlFault{LineOf(context),
                             "default value of attribute " + TextOf(attribute) + " of element " +
                                 TextOf(element) +
                                 " in the document type declaration: such defaults are not read"});
}

// The encodings pugixml decodes as libxml2 does, by the names a declaration
// gives them; a document in another is read as UTF-8 by pugixml.
bool IsDecodedAlike(const xmlChar* declared)
{
    if (declared == nullptr) return true;
    static constexpr const char* Names[] = {"UTF-8",    "UTF-16", "UTF-16LE",   "UTF-16BE",
                                            "US-ASCII", "ASCII",  "ISO-8859-1", "LATIN1"};
    for (const char* name : Names)
        if (xmlStrcasecmp(declared, reinterpret_cast<const xmlChar*>(name)) == 0) return true;
    return false;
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

std::optional<XmlFault> XmlGate::Check(const std::string_view text)
{
    if (text.size() > static_cast<size_t>(INT_MAX))
        return XmlFault{0, "the text is larger than the XML parser reads"};
    std::optional<XmlFault> fault;
    const ContextPointer context = NewContext(fault);
    if (!context) return XmlFault{0, "out of memory for the XML parser"};
    const xmlDocPtr document = xmlCtxtReadMemory(
        context.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, ParseOptions);
    if (!fault && document && !IsDecodedAlike(document->encoding))
        fault = XmlFault{1, "encoding " + TextOf(document->encoding) +
                                " is not read: UTF-8, UTF-16 and ISO-8859-1 are"};
    xmlFreeDoc(document);
    // The handler has seen every error; the flags are a second opinion.
    if (!fault && (!context->wellFormed || !context->nsWellFormed))
        fault = XmlFault{LineOf(context.get()), "not well-formed XML"};
    return fault;
}

}  // namespace BAM
}  // namespace Nuvora
