/*
 * Tests the built-in table's shape and how ChemistryTableFromXml turns a bundle file into rows or
 * into a BundleChemistryMappingException with a reason. Also tests how BundleChemistryTable
 * follows the environment variable, keeps each loaded directory's table and hands one complete
 * table to threads that meet it together. LoadError and LoadErrorPrefix let a case compare only
 * the reason after the fixed message head.
 */
#include "rellix/header/ChemistryTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <regex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "rellix/header/ChemistryLookup.h"
#include "rellix/testing/ChemistryBundle.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

// Runs the load through ErrorOf and gives back the text of the BundleChemistryMappingException
// that it throws.
std::string LoadError(const std::string& path)
{
    return ErrorOf<BundleChemistryMappingException>([&] { ChemistryTableFromXml(path); });
}

std::string LoadErrorPrefix(const std::string& path)
{
    // Mirrors the constructor's message head, which has no blank between "from" and the path.
    return "[rellix] chemistry bundle ERROR: could not load from" + path + ", reason: ";
}

}  // namespace

TEST(ChemistryTableTest, BuiltInTableHasReachableRowsOfMajorMinorVersions)
{
    const ChemistryTable& table = BuiltInChemistryTable();
    // 5 + 7 + 9 + 7 rows across the four generations.
    EXPECT_EQ(table.size(), 28u);
    // Every call returns the same address, because the table is one function-local static.
    EXPECT_EQ(&table, &BuiltInChemistryTable());
    std::set<std::tuple<std::string, std::string, std::string>> keys;
    for (const ChemistryTableRow& row : table) {
        EXPECT_TRUE(std::regex_match(row.basecallerVersion, std::regex{"[0-9]+\\.[0-9]+"}))
            << row.basecallerVersion;
        EXPECT_FALSE(row.chemistry.empty());
        // Lookup answers with the first match, so a repeated key triple would leave the later row
        // unreachable.
        EXPECT_TRUE(keys.emplace(row.bindingKit, row.sequencingKit, row.basecallerVersion).second)
            << "row shadowed by an earlier one: " << row.bindingKit << " " << row.sequencingKit
            << " " << row.basecallerVersion;
    }
}

TEST(ChemistryTableTest, BundleFileGivesOneRowPerMappingInDocumentOrder)
{
    const TempDirectory dir;
    // The comment, the loose text and the Other element are not Mapping elements and give no rows.
    const std::string file =
        dir.Write("chemistry.xml",
                  MappingTableXml("<!-- comment -->\n"
                                  "text between\n"
                                  "<Other><BindingKit>skipped</BindingKit></Other>\n" +
                                  MappingXml("b1", "s1", "1.0", "first") +
                                  "<Mapping note=\"ignored\">"
                                  "<SequencingChemistry><![CDATA[cdata]]></SequencingChemistry>"
                                  "<BindingKit> b2 </BindingKit><BindingKit>second</BindingKit>"
                                  "<SequencingKit>s<!---->2</SequencingKit>"
                                  "<SoftwareVersion/><Extra>x</Extra></Mapping>\n" +
                                  MappingXml("b1", "s1", "1.0", "duplicate")));
    const ChemistryTable table = ChemistryTableFromXml(file);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(std::tie(table[0].bindingKit, table[0].sequencingKit, table[0].basecallerVersion,
                       table[0].chemistry, table[0].note),
              std::make_tuple("b1", "s1", "1.0", "first", ""));
    // The first BindingKit counts and keeps its blanks, the comment inside SequencingKit drops out
    // to leave "s2", an empty SoftwareVersion reads as "", and CDATA is read as text; the
    // attribute and Extra are ignored.
    EXPECT_EQ(std::tie(table[1].bindingKit, table[1].sequencingKit, table[1].basecallerVersion,
                       table[1].chemistry),
              std::make_tuple(" b2 ", "s2", "", "cdata"));
    // Duplicates are kept, so a lookup of b1 / s1 / 1.0 would answer "first".
    EXPECT_EQ(table[2].chemistry, "duplicate");

    EXPECT_TRUE(ChemistryTableFromXml(dir.Write("empty.xml", "<MappingTable/>")).empty());
}

TEST(ChemistryTableTest, UnusableBundleFilesGiveTheirReasons)
{
    const TempDirectory dir;
    const std::string missing = dir.File("chemistry.xml");
    // The existence check comes before any read and gives this fixed reason.
    EXPECT_EQ(LoadError(missing),
              LoadErrorPrefix(missing) + "ZEPH_CHEMISTRY_BUNDLE_DIR defined but file not found");

    // The last three cases show that the root name is compared as a whole text, so lower case and
    // a namespace prefix both fail.
    struct Case {
        std::string content;
        // A regular expression, so cases refused by pugixml accept any status number.
        std::string reason;  // a regular expression
    };
    // What pugixml refuses keeps its status; what only the XML gate refuses
    // has the gate's line and reason alone.
    const std::vector<Case> cases{
        {"not XML at all",
         "unparseable XML, error code:[0-9]+, line 1: Start tag expected, '<' not found"},
        {"<MappingTable><Mapping></MappingTable>",
         "unparseable XML, error code:[0-9]+, line 1: Opening and ending tag mismatch: "
         "Mapping line 1 and MappingTable"},
        {"", "unparseable XML, error code:[0-9]+, line 1: Document is empty"},
        {"<MappingTable>\n<Mapping>&bk;</Mapping></MappingTable>",
         "unparseable XML, line 2: Entity 'bk' not defined"},
        {"<!DOCTYPE MappingTable [<!ENTITY bk \"1\">]>\n<MappingTable/>",
         "unparseable XML, line 1: declaration of entity bk: no entity is read but the "
         "predefined ones"},
        {"<MappingTable>\n<p:Mapping/></MappingTable>",
         "unparseable XML, line 2: Namespace prefix p on Mapping is not defined"},
        {"<MappingTable>\n<Mapping><BindingKit>" + std::string(11'000'000, '1') +
             "</BindingKit></Mapping></MappingTable>",
         "unparseable XML, line 2: xmlSAX2Characters: huge text node"},
        {"<MappingTable>\n<Mapping><BindingKit/>b1</Mapping></MappingTable>",
         "unparseable XML, line 2: element Mapping has text after its child element "
         "BindingKit: an element's text is read before its first child element only"},
        {"<MappingTables/>", "MappingTable not found"},
        {"<mappingtable/>", "MappingTable not found"},
        {"<x:MappingTable xmlns:x=\"urn:x\"/>", "MappingTable not found"},
    };
    // Cuts off the fixed head and returns the reason; std::min keeps substr in range when a
    // message is shorter than the head.
    const auto reasonOf = [](const std::string& path) {
        const std::string error = LoadError(path);
        EXPECT_TRUE(error.starts_with(LoadErrorPrefix(path))) << error;
        return error.substr(std::min(error.size(), LoadErrorPrefix(path).size()));
    };
    // After these cases a directory path is loaded. It exists, so it passes the existence check,
    // but reading it fails and the parse reports pugixml's I/O status, 2.
    for (const Case& c : cases) {
        const std::string reason = reasonOf(dir.Write("chemistry.xml", c.content));
        EXPECT_TRUE(std::regex_match(reason, std::regex{c.reason}))
            << c.content.substr(0, 100) << ": " << reason;
    }

    // A directory exists but cannot be read: the parser's I/O error.
    EXPECT_EQ(reasonOf(dir.Path().string()), "unparseable XML, error code:2");
}

TEST(ChemistryTableTest, BundleTableFollowsTheVariableAndKeepsWhatItLoaded)
{
    {
        const ScopedEnvironmentVariable unset{"ZEPH_CHEMISTRY_BUNDLE_DIR", std::nullopt};
        // Unset and empty both give the one shared empty table.
        EXPECT_TRUE(BundleChemistryTable().empty());
    }
    {
        const ScopedEnvironmentVariable empty{"ZEPH_CHEMISTRY_BUNDLE_DIR", ""};
        EXPECT_TRUE(BundleChemistryTable().empty());
    }

    // A failed load is tried again; a loaded table is not read again.
    const ChemistryBundle bundle{std::nullopt};
    // The bundle's file does not exist yet, so the load throws and nothing is kept for the
    // directory.
    EXPECT_THROW(BundleChemistryTable(), BundleChemistryMappingException);
    bundle.Write(MappingTableXml(MappingXml("b", "s", "1.0", "loaded")));
    const ChemistryTable& loaded = BundleChemistryTable();
    ASSERT_EQ(loaded.size(), 1u);
    bundle.Write(MappingTableXml(""));
    // The file was rewritten with no rows, but the directory's table is not read again: it has the
    // same address and the same row.
    EXPECT_EQ(&BundleChemistryTable(), &loaded);
    EXPECT_EQ(BundleChemistryTable().at(0).chemistry, "loaded");

    // Another directory is loaded at its first use.
    const ChemistryBundle other{MappingTableXml("")};
    // The variable now names other's directory, whose table has no rows.
    EXPECT_TRUE(BundleChemistryTable().empty());
}

TEST(ChemistryTableTest, ThreadsThatMeetANewBundleShareOneCompleteTable)
{
    // Many rows make the load slow enough for every thread to arrive while
    // the first one is still reading the file.
    constexpr size_t kRows = 2000;
    // The sought key "b1999" is the last row, so each lookup scans the whole bundle table.
    std::string mappings;
    for (size_t i = 0; i < kRows; ++i)
        mappings += MappingXml("b" + std::to_string(i), "s", "1.0", "c" + std::to_string(i));
    const ChemistryBundle bundle{MappingTableXml(mappings)};

    constexpr int kThreads = 8;
    // Every thread waits here until all eight have arrived, so they reach the first load together.
    std::latch start{kThreads};
    std::vector<const ChemistryTable*> seen(kThreads);
    std::vector<std::string> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // The way a read group asks, and the table it asks.
            answers[t] = ChemistryLookup("b" + std::to_string(kRows - 1), "s", "1.0.0.1");
            seen[t] = &BundleChemistryTable();
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(answers[t], "c" + std::to_string(kRows - 1));
        // One table object for every thread, because the directory was loaded once.
        EXPECT_EQ(seen[t], seen[0]);
    }
    // All 2000 rows are there, so no thread saw a partly filled table.
    EXPECT_EQ(seen[0]->size(), kRows);
}
