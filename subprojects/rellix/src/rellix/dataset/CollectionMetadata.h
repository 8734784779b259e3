#pragma once

#include <string>

#include "rellix/dataset/Automation.h"
#include "rellix/dataset/AutomationParameters.h"
#include "rellix/dataset/BindingKit.h"
#include "rellix/dataset/ControlKit.h"
#include "rellix/dataset/PPAConfig.h"
#include "rellix/dataset/SequencingKitPlate.h"
#include "rellix/dataset/StrictEntityType.h"
#include "rellix/dataset/TemplatePrepKit.h"

namespace Nuvora {
namespace BAM {

/// "CollectionMetadata": the instrument run behind one collection of reads,
/// with its automation and kits as typed children.
///
/// Each typed child has a presence test, a read form that answers an absent
/// child with the class's shared empty element, a mutable form that appends
/// an empty child when absent, and a setter that copies the given element
/// onto the child in place (appending it when absent).
class CollectionMetadata : public internal::StrictEntityType {
public:
    /// Selects the constructor that builds the element from raw XML text.
    struct FromRawXml {};

    CollectionMetadata();
    explicit CollectionMetadata(internal::FromInputXml tag);
    /// The associated name stays with the element and its copies; it is not
    /// part of any XML.
    explicit CollectionMetadata(std::string associatedName);
    CollectionMetadata(std::string associatedName, internal::FromInputXml tag);

    /// Builds the element from an XML text: the document element's name
    /// (prefix kept) becomes the label, its attributes the attributes, and
    /// every element below it a plain element, whose namespace is
    /// SAMPLE_INFO when its name contains "BioSample", BASE_DATA_MODEL when it
    /// contains "AutomationParameter", COLLECTION_METADATA otherwise. Every
    /// element's text, the document element's too, is read as a dataset
    /// document's (XmlText). The text is read as UTF-8: one
    /// that declares or marks another encoding does not pass the XML gate
    /// (XmlGate, Encoding::Utf8). A text that does not pass the gate or that
    /// pugixml does not parse throws
    /// std::runtime_error "[rellix] dataset ERROR: could not create
    /// CollectionMetadata from raw XML", followed by ", error code:" and
    /// pugixml's status when it refuses the text, and by ", line <n>: " and
    /// libxml2's reason when the gate does.
    CollectionMetadata(FromRawXml, const std::string& xml);

    const std::string& AssociatedName() const { return associatedName_; }

    bool HasAutomation() const { return IndexOfChild("Automation") != -1; }
    const BAM::Automation& Automation() const;
    BAM::Automation& Automation();
    CollectionMetadata& Automation(const BAM::Automation& automation);

    bool HasBindingKit() const { return IndexOfChild("BindingKit") != -1; }
    const BAM::BindingKit& BindingKit() const;
    BAM::BindingKit& BindingKit();
    CollectionMetadata& BindingKit(const BAM::BindingKit& kit);

    bool HasControlKit() const { return IndexOfChild("ControlKit") != -1; }
    const BAM::ControlKit& ControlKit() const;
    BAM::ControlKit& ControlKit();
    CollectionMetadata& ControlKit(const BAM::ControlKit& kit);

    bool HasPPAConfig() const { return IndexOfChild("PPAConfig") != -1; }
    const BAM::PPAConfig& PPAConfig() const;
    BAM::PPAConfig& PPAConfig();
    CollectionMetadata& PPAConfig(const BAM::PPAConfig& config);

    bool HasSequencingKitPlate() const { return IndexOfChild("SequencingKitPlate") != -1; }
    const BAM::SequencingKitPlate& SequencingKitPlate() const;
    BAM::SequencingKitPlate& SequencingKitPlate();
    CollectionMetadata& SequencingKitPlate(const BAM::SequencingKitPlate& kit);

    bool HasTemplatePrepKit() const { return IndexOfChild("TemplatePrepKit") != -1; }
    const BAM::TemplatePrepKit& TemplatePrepKit() const;
    BAM::TemplatePrepKit& TemplatePrepKit();
    CollectionMetadata& TemplatePrepKit(const BAM::TemplatePrepKit& kit);

    /// The "AutomationParameters" of the "Automation" child; the mutable form
    /// appends whichever of the two is missing.
    bool HasAutomationParameters() const;
    const BAM::AutomationParameters& AutomationParameters() const;
    BAM::AutomationParameters& AutomationParameters();
    CollectionMetadata& AutomationParameters(const BAM::AutomationParameters& parameters);

private:
    std::string associatedName_;
};

}  // namespace BAM
}  // namespace Nuvora
