/*
 * Implements the element that describes the run behind one collection of reads. Its plain
 * constructors set the type name, label and namespace. The raw-XML constructor checks the text
 * with the XML gate and parses it with pugixml. It throws if either refuses the text; otherwise it
 * copies the root's name, text and attributes onto the element and turns every descendant into a
 * plain element. The typed accessors hand off to the base class: ChildOrEmpty for const reads,
 * ChildByLabel for mutable reads (which append when the child is absent) and SetChild for setters.
 * AutomationParameters is reached through Automation, so its mutable form can add both levels.
 */
#include "rellix/dataset/CollectionMetadata.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "rellix/xml/XmlGate.h"
#include "rellix/xml/XmlText.h"

namespace Nuvora {
namespace BAM {
namespace {

constexpr const char* TypeName = "CollectionMetadata";
constexpr const char* Label = "CollectionMetadata";

// Matching is by substring, not exact name. "BioSamples" and "BioSample" both map to SAMPLE_INFO,
// and "AutomationParameters" maps like "AutomationParameter". The BioSample test runs first, so a
// name containing both goes to SAMPLE_INFO. A prefixed "nvmeta:Automation" contains neither and
// falls through.
SchemaNamespace RawXmlNamespace(const std::string& name)
{
    if (name.find("BioSample") != std::string::npos) return SchemaNamespace::SAMPLE_INFO;
    if (name.find("AutomationParameter") != std::string::npos) {
        return SchemaNamespace::BASE_DATA_MODEL;
    }
    return SchemaNamespace::COLLECTION_METADATA;
}

void CopyAttributes(const pugi::xml_node& node, internal::DataSetElement& element)
{
    // Namespace declarations such as "xmlns:nvmeta" come through here as ordinary attributes, so
    // they are kept on the element.
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        element.SetAttribute(attribute.name(), XmlText::ValueOf(attribute));
    }
}

// Appends a plain element for every element node below the node, at any
// depth. An explicit work list instead of recursion keeps a deeply nested
// text from exhausting the stack. Each element is filled after it was added,
// which is the same as adding it filled, since the added copy shares its
// children with the one filled.
void AddRawXmlChildren(const pugi::xml_node& root, internal::DataSetElement& rootElement)
{
    // Each entry pairs a node with the element its children are appended to. Children are held by
    // pointer (dereferenced below), so appending more children does not move an element whose
    // address is already in the list.
    std::vector<std::pair<pugi::xml_node, internal::DataSetElement*>> pending{{root, &rootElement}};
    while (!pending.empty()) {
        // The pair is copied before pop_back, which would otherwise leave a reference to a removed
        // entry.
        const auto [node, parent] = pending.back();
        pending.pop_back();
        // The list is popped last-in first-out, so subtrees are filled out of document order. Each
        // parent's children are still appended in document order within this one loop, so sibling
        // order is kept.
        for (const pugi::xml_node& child : node.children()) {
            const std::string name = child.name();
            if (name.empty()) continue;  // text and other non-element nodes
            parent->AddChild(internal::DataSetElement{name, RawXmlNamespace(name)});
            // Take the copy that now sits in the tree, not the temporary, so text, attributes and
            // grandchildren land on the element actually kept.
            internal::DataSetElement& element = *parent->Children().back();
            // For the test's Movie element this gives "movie text & more": the comment is skipped,
            // CDATA is joined, and reading stops at the first child element.
            element.Text() = XmlText::Of(child);
            CopyAttributes(child, element);
            // Queued so that the child's own children go under this element.
            pending.emplace_back(child, &element);
        }
    }
}

}  // namespace

CollectionMetadata::CollectionMetadata()
    : StrictEntityType{TypeName, Label, SchemaNamespace::COLLECTION_METADATA}
{
}

CollectionMetadata::CollectionMetadata(internal::FromInputXml tag)
    : StrictEntityType{TypeName, Label, tag, SchemaNamespace::COLLECTION_METADATA}
{
}

// The name is kept only in this member and is never set as an attribute.
CollectionMetadata::CollectionMetadata(std::string associatedName)
    : StrictEntityType{TypeName, Label, SchemaNamespace::COLLECTION_METADATA},
      associatedName_{std::move(associatedName)}
{
}

CollectionMetadata::CollectionMetadata(std::string associatedName, internal::FromInputXml tag)
    : StrictEntityType{TypeName, Label, tag, SchemaNamespace::COLLECTION_METADATA},
      associatedName_{std::move(associatedName)}
{
}

// Delegating to the input-XML form marks the element as read from input and starts it without the
// attributes that a new element gets.
CollectionMetadata::CollectionMetadata(FromRawXml, const std::string& xml)
    : CollectionMetadata{internal::FromInputXml{}}
{
    // pugixml reads the string as UTF-8, whatever it declares.
    const std::optional<XmlFault> fault = XmlGate::Check(xml, XmlGate::Encoding::Utf8);
    // Both the gate and pugixml run before either result is judged, so one message can carry
    // pugixml's status and the gate's reason together.
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(xml.data(), xml.size(), XmlText::ParseOptions, pugi::encoding_utf8);
    if (result.status != pugi::status_ok || fault) {
        std::string message =
            "[rellix] dataset ERROR: could not create CollectionMetadata from raw XML";
        if (result.status != pugi::status_ok)
            message += ", error code:" + std::to_string(static_cast<int>(result.status));
        if (fault) message += ", " + fault->Text();
        throw std::runtime_error{message};
    }
    // The first element child of the document, skipping the declaration and comments around it.
    const pugi::xml_node root = document.document_element();
    // The name is kept as written, prefix included. For example, "nvmeta:CollectionMetadata" gives
    // Prefix "nvmeta" and LocalName "CollectionMetadata".
    LabelFromInputXml(root.name());
    Text() = XmlText::Of(root);
    CopyAttributes(root, *this);
    AddRawXmlChildren(root, *this);
}

// When absent, returns the shared empty instance, so a const read never appends a child.
const Automation& CollectionMetadata::Automation() const
{
    return ChildOrEmpty<BAM::Automation>("Automation");
}
Automation& CollectionMetadata::Automation()
{
    // Appends an empty Automation when absent and returns the one in the tree.
    return ChildByLabel<BAM::Automation>("Automation");
}
CollectionMetadata& CollectionMetadata::Automation(const BAM::Automation& automation)
{
    // Returns *this so that setters chain.
    SetChild("Automation", automation);
    return *this;
}

const BindingKit& CollectionMetadata::BindingKit() const
{
    return ChildOrEmpty<BAM::BindingKit>("BindingKit");
}
BindingKit& CollectionMetadata::BindingKit()
{
    return ChildByLabel<BAM::BindingKit>("BindingKit");
}
CollectionMetadata& CollectionMetadata::BindingKit(const BAM::BindingKit& kit)
{
    SetChild("BindingKit", kit);
    return *this;
}

const ControlKit& CollectionMetadata::ControlKit() const
{
    return ChildOrEmpty<BAM::ControlKit>("ControlKit");
}
ControlKit& CollectionMetadata::ControlKit()
{
    return ChildByLabel<BAM::ControlKit>("ControlKit");
}
CollectionMetadata& CollectionMetadata::ControlKit(const BAM::ControlKit& kit)
{
    SetChild("ControlKit", kit);
    return *this;
}

const PPAConfig& CollectionMetadata::PPAConfig() const
{
    return ChildOrEmpty<BAM::PPAConfig>("PPAConfig");
}
PPAConfig& CollectionMetadata::PPAConfig()
{
    return ChildByLabel<BAM::PPAConfig>("PPAConfig");
}
CollectionMetadata& CollectionMetadata::PPAConfig(const BAM::PPAConfig& config)
{
    SetChild("PPAConfig", config);
    return *this;
}

const SequencingKitPlate& CollectionMetadata::SequencingKitPlate() const
{
    return ChildOrEmpty<BAM::SequencingKitPlate>("SequencingKitPlate");
}
SequencingKitPlate& CollectionMetadata::SequencingKitPlate()
{
    return ChildByLabel<BAM::SequencingKitPlate>("SequencingKitPlate");
}
CollectionMetadata& CollectionMetadata::SequencingKitPlate(const BAM::SequencingKitPlate& kit)
{
    SetChild("SequencingKitPlate", kit);
    return *this;
}

const TemplatePrepKit& CollectionMetadata::TemplatePrepKit() const
{
    return ChildOrEmpty<BAM::TemplatePrepKit>("TemplatePrepKit");
}
TemplatePrepKit& CollectionMetadata::TemplatePrepKit()
{
    return ChildByLabel<BAM::TemplatePrepKit>("TemplatePrepKit");
}
CollectionMetadata& CollectionMetadata::TemplatePrepKit(const BAM::TemplatePrepKit& kit)
{
    SetChild("TemplatePrepKit", kit);
    return *this;
}

bool CollectionMetadata::HasAutomationParameters() const
{
    // Short-circuits without an Automation child, so the answer then comes from the presence test
    // alone.
    return HasAutomation() && Automation().HasAutomationParameters();
}

const AutomationParameters& CollectionMetadata::AutomationParameters() const
{
    // Both levels fall back to shared empties, so nothing is appended. The test shows the address
    // equals EmptyInstance<AutomationParameters>().
    return Automation().AutomationParameters();
}

AutomationParameters& CollectionMetadata::AutomationParameters()
{
    // The mutable Automation() appends Automation if missing, and its mutable
    // AutomationParameters() then appends the parameters if missing.
    return Automation().AutomationParameters();
}

CollectionMetadata& CollectionMetadata::AutomationParameters(
    const BAM::AutomationParameters& parameters)
{
    // Assigns through the reference the mutable form returns. Both missing levels are appended
    // first, and the element already in the tree is the one overwritten, so Automation keeps a
    // single child.
    AutomationParameters() = parameters;
    return *this;
}

}  // namespace BAM
}  // namespace Nuvora
