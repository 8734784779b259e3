/*
 * Checks that each known label maps to its fixed numeric ElementKind and that anything but an
 * exact local name maps to GENERIC.
 */
#include "rellix/dataset/ElementKind.h"

#include <gtest/gtest.h>

using namespace Nuvora::BAM;

TEST(ElementKindTest, LabelsMapToTheirFixedValues)
{
    struct Case {
        std::string label;
        int32_t kind;
    };
    // Expected kinds are raw integers, so renumbering or reordering the enum fails here even when
    // the names still match.
    const Case cases[] = {
        {"DataSetMetadata", 1},
        {"Automation", 2},
        {"AutomationParameter", 3},
        {"AutomationParameters", 4},
        {"BindingKit", 5},
        {"BioSample", 6},
        {"BioSamples", 7},
        {"DNABarcode", 8},
        {"DNABarcodes", 9},
        {"Collections", 10},
        {"CollectionMetadata", 11},
        {"ControlKit", 12},
        {"ExtensionElement", 13},
        {"Extensions", 14},
        {"ExternalResource", 15},
        {"ExternalResources", 16},
        {"FileIndex", 17},
        {"FileIndices", 18},
        {"Filter", 19},
        {"Filters", 20},
        {"ParentTool", 21},
        {"PPAConfig", 22},
        {"Property", 23},
        {"Properties", 24},
        {"Provenance", 25},
        {"SequencingKitPlate", 26},
        {"TemplatePrepKit", 27},
        {"DataSet", 28},
        {"AlignmentSet", 29},
        {"BarcodeSet", 30},
        {"ConsensusAlignmentSet", 31},
        {"ConsensusReadSet", 32},
        {"ContigSet", 33},
        {"HdfSubreadSet", 34},
        {"ReferenceSet", 35},
        {"SubreadSet", 36},
        {"TranscriptSet", 37},
        {"TranscriptAlignmentSet", 38},
        {"DataSets", 39},
    };
    for (const Case& c : cases) {
        // Streaming the label names the failing case in the test output.
        EXPECT_EQ(static_cast<int32_t>(ElementKindFromLabel(c.label)), c.kind) << c.label;
    }
    EXPECT_EQ(ElementKindFromLabel("Filters"), ElementKind::FILTERS);
    EXPECT_EQ(ElementKindFromLabel("DataSets"), ElementKind::SUBDATASETS);
}

TEST(ElementKindTest, AnythingButAnExactLocalNameIsGeneric)
{
    for (const std::string label :
         {"filters", "FILTERS", "nvds:Filters", "", "Contig", "Filters ", "DataSetMetdata"}) {
        EXPECT_EQ(ElementKindFromLabel(label), ElementKind::GENERIC) << label;
    }
}
