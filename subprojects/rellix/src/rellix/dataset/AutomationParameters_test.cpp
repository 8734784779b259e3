/*
 * Tests AutomationParameters through its typed accessors, its generic lookup and its inherited
 * child list. Each typed writer must store one AutomationParameter with the expected "Name",
 * "ValueDataType" and text. Each reader must convert that text back or throw. Generic lookup must
 * walk every child by its "Name", whatever its label. Every test builds its own parameters, so no
 * state is shared between tests. The two helpers below check that exactly one child was stored and
 * what it holds.
 */
#include "rellix/dataset/AutomationParameters.h"

#include <functional>

#include <gtest/gtest.h>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using internal::DataSetElement;
using Nuvora::BAM::testing::ErrorOf;

namespace {

// Checks that the list holds exactly one child and returns the first child viewed as an
// AutomationParameter.
const AutomationParameter& Only(const AutomationParameters& parameters)
{
    EXPECT_EQ(parameters.ChildCount(), 1u);
    return parameters.ChildAt<AutomationParameter>(0);
}

// Checks the stored child's label and namespace as well as its three attributes, so one call
// catches a writer that used the wrong name, type or text format.
void ExpectStored(const AutomationParameters& parameters, const std::string& name,
                  const std::string& type, const std::string& value)
{
    const AutomationParameter& parameter = Only(parameters);
    EXPECT_EQ(parameter.QualifiedLabel(), "AutomationParameter");
    EXPECT_EQ(parameter.Namespace(), SchemaNamespace::BASE_DATA_MODEL);
    EXPECT_EQ(parameter.Name(), name);
    EXPECT_EQ(parameter.ValueDataType(), type);
    EXPECT_EQ(parameter.SimpleValue(), value);
}

}  // namespace

TEST(AutomationParametersTest, NamedParametersRoundTrip)
{
    // Each named parameter writes its own name, type and text, and only it
    // reads back.
    struct Case {
        // Serves both as the expected "Name" and as the SCOPED_TRACE label; `type` and `text` are
        // the expected "ValueDataType" and "SimpleValue".
        std::string name;
        std::string type;
        std::string text;
        // Wraps the writer, presence test and reader. Each accessor is a separate member function,
        // so the table needs these wrappers to run every case through one loop.
        std::function<void(AutomationParameters&)> write;
        std::function<bool(const AutomationParameters&)> has;
        std::function<void(const AutomationParameters&)> check;
    };
    using P = AutomationParameters;
    // The values cover edge cases: a negative Int32, the Int32 maximum 2147483647, zero, and a
    // negative Double stored as "-1.000000". The fractional Doubles have exact six-decimal texts,
    // so 3.75 is written as "3.750000".
    const Case cases[] = {
        {"CellNFCIndex", "Int32", "5", [](P& p) { p.CellNFCIndex(5); },
         [](const P& p) { return p.HasCellNFCIndex(); },
         [](const P& p) { EXPECT_EQ(p.CellNFCIndex(), 5); }},
        {"CollectionNumber", "Int32", "-3", [](P& p) { p.CollectionNumber(-3); },
         [](const P& p) { return p.HasCollectionNumber(); },
         [](const P& p) { EXPECT_EQ(p.CollectionNumber(), -3); }},
        {"Exposure", "Double", "0.010000", [](P& p) { p.Exposure(0.01); },
         [](const P& p) { return p.HasExposure(); },
         [](const P& p) { EXPECT_DOUBLE_EQ(p.Exposure(), 0.01); }},
        {"ExtendFirst", "Boolean", "False", [](P& p) { p.ExtendFirst(false); },
         [](const P& p) { return p.HasExtendFirst(); },
         [](const P& p) { EXPECT_FALSE(p.ExtendFirst()); }},
        {"ExtensionTime", "Double", "2.500000", [](P& p) { p.ExtensionTime(2.5); },
         [](const P& p) { return p.HasExtensionTime(); },
         [](const P& p) { EXPECT_DOUBLE_EQ(p.ExtensionTime(), 2.5); }},
        {"ExtraIMWashes", "Int32", "2147483647", [](P& p) { p.ExtraIMWashes(2147483647); },
         [](const P& p) { return p.HasExtraIMWashes(); },
         [](const P& p) { EXPECT_EQ(p.ExtraIMWashes(), 2147483647); }},
        {"HasN2Switch", "Boolean", "True", [](P& p) { p.HasN2Switch(true); },
         [](const P& p) { return p.HasHasN2Switch(); },
         [](const P& p) { EXPECT_TRUE(p.HasN2Switch()); }},
        {"HQRFMethod", "String", "N2 method", [](P& p) { p.HQRFMethod("N2 method"); },
         [](const P& p) { return p.HasHQRFMethod(); },
         [](const P& p) { EXPECT_EQ(p.HQRFMethod(), "N2 method"); }},
        {"ImmobilizationTime", "Double", "-1.000000", [](P& p) { p.ImmobilizationTime(-1); },
         [](const P& p) { return p.HasImmobilizationTime(); },
         [](const P& p) { EXPECT_DOUBLE_EQ(p.ImmobilizationTime(), -1); }},
        {"InsertSize", "Int32", "15000", [](P& p) { p.InsertSize(15000); },
         [](const P& p) { return p.HasInsertSize(); },
         [](const P& p) { EXPECT_EQ(p.InsertSize(), 15000); }},
        {"MovieLength", "Double", "30.000000", [](P& p) { p.MovieLength(30.0); },
         [](const P& p) { return p.HasMovieLength(); },
         [](const P& p) { EXPECT_DOUBLE_EQ(p.MovieLength(), 30.0); }},
        {"PCDinPlate", "Boolean", "True", [](P& p) { p.PCDinPlate(true); },
         [](const P& p) { return p.HasPCDinPlate(); },
         [](const P& p) { EXPECT_TRUE(p.PCDinPlate()); }},
        {"PreExtensionWorkflow", "Boolean", "False", [](P& p) { p.PreExtensionWorkflow(false); },
         [](const P& p) { return p.HasPreExtensionWorkflow(); },
         [](const P& p) { EXPECT_FALSE(p.PreExtensionWorkflow()); }},
        {"SNRCut", "Double", "3.750000", [](P& p) { p.SNRCut(3.75); },
         [](const P& p) { return p.HasSNRCut(); },
         [](const P& p) { EXPECT_DOUBLE_EQ(p.SNRCut(), 3.75); }},
        {"TipSearchMaxDuration", "Int32", "0", [](P& p) { p.TipSearchMaxDuration(0); },
         [](const P& p) { return p.HasTipSearchMaxDuration(); },
         [](const P& p) { EXPECT_EQ(p.TipSearchMaxDuration(), 0); }},
        {"UseStageHotStart", "Boolean", "True", [](P& p) { p.UseStageHotStart(true); },
         [](const P& p) { return p.HasUseStageHotStart(); },
         [](const P& p) { EXPECT_TRUE(p.UseStageHotStart()); }},
    };
    // Each case starts from an empty AutomationParameters, so the cross-check below shows that a
    // writer adds only its own parameter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutomationParameters parameters;
        // Before the write, the presence test must be false for a fresh object.
        EXPECT_FALSE(c.has(parameters));
        c.write(parameters);
        ExpectStored(parameters, c.name, c.type, c.text);
        EXPECT_TRUE(c.has(parameters));
        c.check(parameters);
        // The generic lookup returns the raw stored text, so a Double reads back here as
        // "30.000000" rather than as a number.
        EXPECT_EQ(parameters.Parameter(c.name), c.text);
        // Runs every other case's presence test against the object holding the one parameter just
        // written.
        for (const Case& other : cases) {
            if (other.name != c.name) {
                EXPECT_FALSE(other.has(parameters)) << other.name;
            }
        }
    }
}

TEST(AutomationParametersTest, WritingAgainReplacesTheValue)
{
    // Chained writes act on the same object. The second write replaces the value instead of
    // appending, so one child remains holding "7".
    AutomationParameters parameters;
    parameters.CellNFCIndex(5).CellNFCIndex(7);
    ExpectStored(parameters, "CellNFCIndex", "Int32", "7");

    // The generic setter also rewrites "ValueDataType", so the stored type follows the last write,
    // not the kind of accessor that first created the parameter.
    parameters.SetParameter("CellNFCIndex", "String", "x");
    ExpectStored(parameters, "CellNFCIndex", "String", "x");
}

TEST(AutomationParametersTest, ConversionsOfStoredTexts)
{
    // Texts go in through the generic setter, which lets the readers face texts that the typed
    // writers never produce.
    AutomationParameters parameters;
    parameters.SetParameter("ExtendFirst", "Boolean", "true")
        .SetParameter("PCDinPlate", "Boolean", "1")
        .SetParameter("HasN2Switch", "Boolean", "True ")
        .SetParameter("UseStageHotStart", "Boolean", "tRUE")
        .SetParameter("CellNFCIndex", "Int32", "12abc")
        .SetParameter("InsertSize", "Int32", "abc")
        .SetParameter("ExtraIMWashes", "Int32", "2147483648")
        .SetParameter("MovieLength", "Double", "x")
        .SetParameter("Exposure", "Double", " 1e-3");
    // "true" and "tRUE" match "True" ignoring case. "1" is not "True", and "True " fails because
    // of its trailing space, so both read false.
    EXPECT_TRUE(parameters.ExtendFirst());
    EXPECT_FALSE(parameters.PCDinPlate());
    EXPECT_FALSE(parameters.HasN2Switch());
    EXPECT_TRUE(parameters.UseStageHotStart());
    // stoi stops at the first non-digit, so "12abc" reads 12 without throwing. stod skips the
    // leading space of " 1e-3" and accepts the exponent form, giving 0.001.
    EXPECT_EQ(parameters.CellNFCIndex(), 12);
    EXPECT_DOUBLE_EQ(parameters.Exposure(), 0.001);
    // "abc" has no leading number, so it throws invalid_argument. 2147483648 is one past the Int32
    // maximum, so it throws out_of_range.
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { parameters.InsertSize(); }), "stoi");
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { parameters.ExtraIMWashes(); }), "stoi");
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { parameters.MovieLength(); }), "stod");
}

TEST(AutomationParametersTest, MissingParameterIsAnErrorThatNamesIt)
{
    // The object is const, and the failed reads must leave it unchanged; the child count is
    // checked at the end.
    const AutomationParameters parameters;
    const std::string expected = "[rellix] automation parameters ERROR: missing parameter: ";
    // Typed readers and the generic Parameter share one message: the fixed prefix followed by the
    // missing name.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { parameters.Exposure(); }), expected + "Exposure");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { parameters.Parameter("X"); }), expected + "X");
    EXPECT_EQ(parameters.ChildCount(), 0u);
}

TEST(AutomationParametersTest, LookupConsidersEveryChildByName)
{
    // Builds three children in this order: one with no attributes, an "Other" element named "X",
    // and an AutomationParameter also named "X".
    AutomationParameters parameters;
    parameters.AddChild(DataSetElement{"Unnamed", SchemaNamespace::NONE});
    DataSetElement other{"Other", SchemaNamespace::NONE};
    other.SetAttribute("Name", "X");
    other.SetAttribute("SimpleValue", "first");
    parameters.AddChild(other);
    parameters.AddChild(AutomationParameter{"X", "String", "second"});

    EXPECT_TRUE(parameters.HasParameter("X"));
    // The unnamed child matches the empty name, yet this const lookup adds no "Name" attribute to
    // it.
    EXPECT_TRUE(parameters.HasParameter(""));  // an absent "Name" reads as empty, and stays absent
    EXPECT_EQ(parameters.ChildAt(0).Attributes().size(), 0u);
    // The first match in child order wins, so the "Other" element answers ahead of the
    // AutomationParameter.
    EXPECT_EQ(parameters.Parameter("X"), "first");

    // Updates child 1 in place and leaves child 2 alone. Its non-const walk gives child 0 an empty
    // "Name" attribute.
    parameters.SetParameter("X", "String", "new");
    EXPECT_EQ(std::as_const(parameters.ChildAt(1)).Attribute("SimpleValue"), "new");
    EXPECT_EQ(parameters.ChildAt<AutomationParameter>(2).SimpleValue(), "second");
    // The walk gave the unnamed child an empty "Name".
    EXPECT_EQ(parameters.ChildAt(0).Attributes().count("Name"), 1u);
    // No child is appended, because a match already existed.
    EXPECT_EQ(parameters.ChildCount(), 3u);
}

TEST(AutomationParametersTest, IteratesChildrenAsParameters)
{
    // An empty list iterates as begin equal to end.
    AutomationParameters parameters;
    EXPECT_EQ(parameters.begin(), parameters.end());
    parameters.InsertSize(1).HQRFMethod("m");
    std::vector<std::string> names;
    // Const iteration yields the children in insertion order, each viewed as an
    // AutomationParameter.
    for (const AutomationParameter& parameter : std::as_const(parameters)) {
        names.push_back(parameter.Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"InsertSize", "HQRFMethod"}));
    // Non-const iteration yields mutable references, so writes reach the stored children.
    for (AutomationParameter& parameter : parameters) parameter.SimpleValue("v");
    EXPECT_EQ(parameters.Parameter("InsertSize"), "v");
    EXPECT_EQ(std::distance(parameters.cbegin(), parameters.cend()), 2);
}
