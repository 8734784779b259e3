/*
 * Checks DataSetElement through its public interface. It covers how a qualified label splits into
 * prefix and local name, and how const access reads attributes and child text without adding
 * anything while mutable access creates them. Children are held as shared pointers, so copies,
 * AddChild, RemoveChild and equality work on child object identity rather than child content. Two
 * local helpers build childless elements in no namespace and list the qualified labels of an
 * element's children. The last test checks the form and uniqueness of generated ids.
 */
#include "rellix/dataset/DataSetElement.h"

#include <regex>
#include <set>
#include <typeinfo>

#include <gtest/gtest.h>

#include "rellix/dataset/Extensions.h"
#include "rellix/dataset/FileIndices.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using internal::DataSetElement;
using Nuvora::BAM::testing::ErrorOf;
using S = SchemaNamespace;

namespace {

// Builds an element in no namespace with the given text and no attributes or children, so tests
// can compare elements that differ only in label or text.
DataSetElement Plain(const std::string& label, const std::string& text = {})
{
    DataSetElement element{label, S::NONE};
    element.Text() = text;
    return element;
}

// Collects each child's full label, prefix included, in child order; it dereferences every child
// pointer, so it is only called on elements without null children.
std::vector<std::string> Labels(const DataSetElement& element)
{
    std::vector<std::string> labels;
    for (const auto& child : element.Children()) labels.push_back(child->QualifiedLabel());
    return labels;
}

}  // namespace

TEST(DataSetElementTest, LabelSplitsAtTheFirstColon)
{
    struct Case {
        std::string label;
        std::string prefix;
        std::string localName;
    };
    // Only the first colon splits: "a:b:c" gives prefix "a" and local name "b:c". A leading colon
    // leaves the whole label as local name with no prefix, and a trailing colon leaves an empty
    // local name.
    const Case cases[] = {
        {"nvmeta:AutomationParameter", "nvmeta", "AutomationParameter"},
        {"Filters", "", "Filters"},
        {":Filters", "", ":Filters"},
        {"nvds:", "nvds", ""},
        {"a:b:c", "a", "b:c"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const DataSetElement element{c.label, S::DATASETS};
        EXPECT_EQ(element.QualifiedLabel(), c.label);
        EXPECT_EQ(element.Prefix(), c.prefix) << c.label;
        EXPECT_EQ(element.LocalName(), c.localName) << c.label;
    }
}

TEST(DataSetElementTest, ConstructionAndInputXmlLabel)
{
    const DataSetElement made{"Filters", S::DATASETS};
    EXPECT_EQ(made.Namespace(), S::DATASETS);
    EXPECT_FALSE(made.IsFromInputXml());
    EXPECT_EQ(made.Text(), "");
    EXPECT_TRUE(made.Attributes().empty());
    EXPECT_EQ(made.ChildCount(), 0u);

    // An element read from input XML may start with an empty label and receive it afterwards; the
    // namespace given at construction stays even though the prefix arrives later.
    DataSetElement read{"", internal::FromInputXml{}, S::BASE_DATA_MODEL};
    EXPECT_TRUE(read.IsFromInputXml());
    read.LabelFromInputXml("nvbase:Properties");
    EXPECT_EQ(read.Prefix(), "nvbase");
    EXPECT_EQ(read.LocalName(), "Properties");
    EXPECT_EQ(read.Namespace(), S::BASE_DATA_MODEL);
}

TEST(DataSetElementTest, IndexOfChildMatchesLocalNameOrWholeLabel)
{
    DataSetElement element{"AutomationParameters", S::BASE_DATA_MODEL};
    // With no children the lookup gives -1 rather than failing.
    EXPECT_EQ(element.IndexOfChild("AutomationParameter"), -1);

    element.AddChild(Plain("Other"));
    element.AddChild(Plain("nvmeta:AutomationParameter", "first"));
    element.AddChild(Plain("AutomationParameter", "second"));
    // The first child matching by local name or by whole label wins: index 1 matches by local name
    // although index 2 matches the label exactly. Another prefix or another letter case finds
    // nothing.
    EXPECT_EQ(element.IndexOfChild("AutomationParameter"), 1);
    EXPECT_EQ(element.IndexOfChild("nvmeta:AutomationParameter"), 1);
    EXPECT_EQ(element.IndexOfChild("nvbase:AutomationParameter"), -1);
    EXPECT_EQ(element.IndexOfChild("automationparameter"), -1);
}

TEST(DataSetElementTest, AttributesReadWithoutAddingAndIterateInNameOrder)
{
    DataSetElement element{"DataSet", S::DATASETS};
    const DataSetElement& readOnly = element;
    // A const lookup of a missing attribute returns a reference to the shared empty text instead
    // of inserting, so Attributes stays empty.
    EXPECT_EQ(&readOnly.Attribute("Name"), &internal::EmptyText());
    EXPECT_TRUE(element.Attributes().empty());

    element.Attribute("Tags");  // the mutable form adds an empty attribute
    EXPECT_EQ(element.Attributes().count("Tags"), 1u);
    EXPECT_EQ(readOnly.Attribute("Tags"), "");

    element.SetAttribute("Version", "3.0.1");
    element.SetAttribute("Name", "n");
    element.SetAttribute("CreatedAt", "t");
    element.SetAttribute("Name", "m");
    std::vector<std::string> names;
    for (const auto& [name, value] : element.Attributes()) names.push_back(name);
    // Attributes iterate sorted by name, not in insertion order; setting Name twice keeps one
    // entry holding the last value.
    EXPECT_EQ(names, (std::vector<std::string>{"CreatedAt", "Name", "Tags", "Version"}));
    EXPECT_EQ(readOnly.Attribute("Name"), "m");
}

TEST(DataSetElementTest, CopiesShareChildrenButNotTheirOwnFields)
{
    DataSetElement source{"Parent", S::DATASETS};
    source.Text() = "text";
    source.SetAttribute("A", "1");
    source.AddChild(Plain("Child", "old"));

    // The copy holds the same child pointers, so editing a child through it changes the source's
    // child, while its own text and attributes are separate.
    DataSetElement copy = source;
    EXPECT_EQ(copy, source);
    copy.ChildAt(0).Text() = "new";
    EXPECT_EQ(source.ChildAt(0).Text(), "new");

    copy.Text() = "other";
    copy.SetAttribute("A", "2");
    EXPECT_EQ(source.Text(), "text");
    EXPECT_EQ(std::as_const(source).Attribute("A"), "1");

    // Assignment overwrites in place and shares the assigned children.
    DataSetElement target{"Target", S::NONE};
    target = source;
    EXPECT_EQ(target.QualifiedLabel(), "Parent");
    EXPECT_EQ(target.Namespace(), S::DATASETS);
    // This compares pointers, not elements: the very same child object is held by both.
    EXPECT_EQ(target.Children()[0], source.Children()[0]);
}

TEST(DataSetElementTest, AddChildAppendsSharedCopies)
{
    DataSetElement child{"Child", S::NONE};
    child.AddChild(Plain("Grandchild"));
    DataSetElement parent{"Parent", S::NONE};
    // Each AddChild stores a new child object, so the two entries differ as pointers, yet both
    // share the original's grandchild object.
    parent.AddChild(child);
    parent.AddChild(child);
    ASSERT_EQ(parent.ChildCount(), 2u);
    EXPECT_NE(parent.Children()[0], parent.Children()[1]);
    EXPECT_EQ(parent.ChildAt(0).Children()[0], child.Children()[0]);
    EXPECT_EQ(parent.ChildAt(1).Children()[0], child.Children()[0]);

    // The static class is kept.
    parent.AddChild(Extensions{});
    // ChildAt<Extensions> throws std::bad_cast on a child stored as a plain element, so no throw
    // here shows the Extensions object was stored as such.
    EXPECT_NO_THROW(parent.ChildAt<Extensions>(2));
}

TEST(DataSetElementTest, RemoveChildRemovesEveryEqualChild)
{
    const DataSetElement grandchild = Plain("Grandchild");
    DataSetElement withChild = Plain("Child", "x");
    withChild.AddChild(grandchild);

    DataSetElement parent{"Parent", S::NONE};
    parent.AddChild(withChild);
    parent.AddChild(Plain("Other"));
    parent.AddChild(withChild);
    parent.AddChild(Plain("Child", "x"));

    // Same label, text and attributes, other child objects: not equal.
    DataSetElement lookalike = Plain("Child", "x");
    lookalike.AddChild(grandchild);
    parent.RemoveChild(lookalike);
    EXPECT_EQ(parent.ChildCount(), 4u);

    // Children start as [withChild, Other, withChild, Child "x" without grandchild]; removing
    // elements equal to the first drops both withChild entries. The argument is a reference into
    // the list itself.
    parent.RemoveChild(parent.ChildAt(0));  // the two copies share their child
    EXPECT_EQ(Labels(parent), (std::vector<std::string>{"Other", "Child"}));
    // The remaining Child is the one added without a grandchild.
    EXPECT_TRUE(parent.ChildAt(1).Children().empty());
}

TEST(DataSetElementTest, EqualityComparesFieldsAndChildIdentity)
{
    const DataSetElement a = Plain("E", "t");
    EXPECT_EQ(a, Plain("E", "t"));
    DataSetElement otherNamespace{"E", S::DATASETS};
    otherNamespace.Text() = "t";
    // The namespace is compared: same label and text in another namespace are unequal.
    EXPECT_NE(a, otherNamespace);
    EXPECT_NE(a, Plain("F", "t"));
    EXPECT_NE(a, Plain("E", "u"));

    DataSetElement withAttribute = Plain("E", "t");
    withAttribute.SetAttribute("k", "v");
    EXPECT_NE(a, withAttribute);

    // The input mark and the class are not compared.
    DataSetElement read{"Extensions", internal::FromInputXml{}, S::BASE_DATA_MODEL};
    // A read element with label Extensions in the base data model namespace, empty text, no
    // attributes and no children equals a default Extensions.
    EXPECT_EQ(read, Extensions{});
}

TEST(DataSetElementTest, ChildTextAndSetChildText)
{
    DataSetElement element{"Metadata", S::DATASETS};
    // Const ChildText of a missing child gives the shared empty text and adds no child.
    EXPECT_EQ(&std::as_const(element).ChildText("NumRecords"), &internal::EmptyText());
    EXPECT_EQ(element.ChildCount(), 0u);

    // A missing child is appended with no namespace, whatever the parent's namespace.
    element.SetChildText("TotalLength", "100");
    ASSERT_EQ(element.ChildCount(), 1u);
    EXPECT_EQ(element.ChildAt(0).QualifiedLabel(), "TotalLength");
    EXPECT_EQ(element.ChildAt(0).Namespace(), S::NONE);
    EXPECT_EQ(element.ChildAt(0).Text(), "100");

    element.ChildAt(0).SetAttribute("k", "v");
    // On an existing child only the text changes: the count stays 1 and the child's attribute
    // survives.
    element.SetChildText("TotalLength", "200");
    EXPECT_EQ(element.ChildCount(), 1u);
    EXPECT_EQ(std::as_const(element).ChildText("TotalLength"), "200");
    EXPECT_EQ(std::as_const(element.ChildAt(0)).Attribute("k"), "v");

    element.ChildText("NumRecords") = "3";  // the mutable form appends
    EXPECT_EQ(Labels(element), (std::vector<std::string>{"TotalLength", "NumRecords"}));
    EXPECT_EQ(element.ChildAt(1).Text(), "3");
}

TEST(DataSetElementTest, ChildAtChecksIndexPointerAndClass)
{
    DataSetElement element{"nvbase:Resource", S::BASE_DATA_MODEL};
    element.AddChild(Plain("Plain"));
    // Index 1 is past the single child for both plain and typed forms, so the index is checked
    // before the class; index 0 exists but is plain, so the typed form throws std::bad_cast.
    EXPECT_THROW(element.ChildAt(1), std::out_of_range);
    EXPECT_THROW(std::as_const(element).ChildAt<Extensions>(1), std::out_of_range);
    EXPECT_THROW(element.ChildAt<Extensions>(0), std::bad_cast);

    // Children() gives mutable access, so a null pointer can be pushed directly; ChildAt then
    // reports it as a runtime_error naming the index and the parent's qualified label.
    element.Children().push_back(nullptr);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { element.ChildAt(1); }),
              "[rellix] dataset element ERROR: cannot access null child at index 1 in element: "
              "nvbase:Resource");
    // Lookups pass over the empty pointer; removal keeps it.
    EXPECT_EQ(element.IndexOfChild("Plain"), 0);
    element.RemoveChild(Plain("Plain"));
    // One entry left: Plain was removed and the null pointer stayed.
    EXPECT_EQ(element.ChildCount(), 1u);
}

TEST(DataSetElementTest, ChildByLabelReadFailsMutableAppendsOnce)
{
    DataSetElement element{"Resource", S::BASE_DATA_MODEL};
    // The const form throws for a missing label instead of appending.
    EXPECT_THROW(std::as_const(element).ChildByLabel<FileIndices>("FileIndices"),
                 std::out_of_range);
    EXPECT_EQ(element.ChildCount(), 0u);

    element.AddChild(Plain("First"));
    // The mutable form appends a new FileIndices after the existing child and returns it, not the
    // shared empty instance. A second call finds that same object, so the count stays 2.
    FileIndices& indices = element.ChildByLabel<FileIndices>("FileIndices");
    EXPECT_EQ(element.ChildCount(), 2u);
    EXPECT_EQ(&indices, &element.ChildAt(1));
    EXPECT_NE(&indices, &internal::EmptyInstance<FileIndices>());
    EXPECT_EQ(&element.ChildByLabel<FileIndices>("FileIndices"), &indices);
    EXPECT_EQ(element.ChildCount(), 2u);

    // A plain child under the label is not of the class.
    EXPECT_THROW(element.ChildByLabel<Extensions>("First"), std::bad_cast);
}

TEST(DataSetElementTest, NewUniqueIdGivesDistinctVersion4Uuids)
{
    // Version 4 UUID form: lowercase hex in 8-4-4-4-12 groups, version digit 4, variant digit 8,
    // 9, a or b.
    const std::regex form{"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"};
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = internal::NewUniqueId();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        ids.insert(id);
    }
    // The set kept all 1000 ids, so none repeated.
    EXPECT_EQ(ids.size(), 1000u);
}
