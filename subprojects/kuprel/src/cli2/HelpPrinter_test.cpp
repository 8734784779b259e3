/*
 * Checks the help texts of single tools and multi-tool programs by comparing whole outputs with
 * literal strings or with reference files under testdata, found through the TOVRA_SOURCE_DIR path.
 * Helpers build tools with only the help and version options, and multi-tool entries whose
 * interfaces run a function that does nothing.
 */
#include "cli2/HelpPrinter.h"
#include "cli2/MultiToolHelpPrinter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Nuvora::CLI_v2;
using namespace Nuvora::CLI_v2::internal;

namespace {

// Read in binary mode, so the expected text is compared byte for byte, line endings included.
std::string ReadTestData(const std::string& name)
{
    std::ifstream in{
        std::string{TOVRA_SOURCE_DIR} + "/subprojects/kuprel/src/cli2/testdata/" + name,
        std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Goes through operator<<, so the stream output is what gets checked, not just Text().
std::string Printed(const HelpPrinter& printer)
{
    std::ostringstream out;
    out << printer;
    return out.str();
}

/// A tool with only the help and version options, and whatever the test adds.
Interface BareInterface(const std::string& name = "tool", const std::string& description = "")
{
    Interface interface {
        name, description, "1"
    };
    interface.DisableNumThreadsOption().DisableLogFileOption().DisableLogLevelOption();
    return interface;
}

// A run function that does nothing and always returns 0; these tests only print help.
int NoRun(const Results&)
{
    return 0;
}

// Each tool's interface is named "multi <name>" and keeps the given example, so the examples
// section of the program help can list it.
Tool MakeTool(const std::string& name, const std::string& description,
              const std::string& example = "", ToolVisibility visibility = ToolVisibility::VISIBLE)
{
    Interface interface {
        "multi " + name, description, "1"
    };
    interface.Example(example);
    return Tool{name, interface, NoRun, visibility};
}

}  // namespace

// A full Interface, so the default num threads, log level and log file options are listed as well.
// The second check holds because the text is made once at construction.
TEST(HelpPrinterTest, ReproducesTheColouringToolHelp)
{
    Interface interface {
        "tovra pigmora", "Add color tags to BAM records, based on tovra clusters.", "0.1.2"
    };
    interface.AddPositionalArguments(
        {PositionalArgument{R"({"name": "read info file", "type": "file",
            "description": "Read information file produced by tovra cluster."})"},
         PositionalArgument{R"({"name": "input bam", "type": "file",
            "description": "Bam file to add color tags."})"},
         PositionalArgument{R"({"name": "output bam", "type": "file",
            "description": "Output bam file name."})"}});
    const HelpPrinter printer{interface, 79};
    EXPECT_EQ(Printed(printer), ReadTestData("tovra_pigmora_help.txt"));
    EXPECT_EQ(Printed(printer), Printed(printer));  // writing twice gives the same text
}

// Covers int, uint and float defaults, with floats in the stream's short form; a switch's default
// never shows; choices.hidden and hidden both drop the choice list but keep the default; a lone ""
// choice shows no list.
TEST(HelpPrinterTest, DescriptionsShowChoicesAndDefaultsByType)
{
    const std::vector<std::pair<std::string, std::string>> table{
        {R"({"names": ["n"], "description": "D.", "type": "int", "default": -3})", "D. [-3]"},
        {R"({"names": ["n"], "description": "D.", "type": "uint", "default": 0})", "D. [0]"},
        {R"({"names": ["n"], "description": "D.", "type": "int"})", "D."},
        {R"({"names": ["f"], "description": "D.", "type": "float", "default": 0.5})", "D. [0.5]"},
        {R"({"names": ["f"], "description": "D.", "type": "float", "default": 2})", "D. [2]"},
        {R"({"names": ["f"], "description": "D.", "type": "float", "default": 0.00001})",
         "D. [1e-05]"},
        {R"({"names": ["f"], "description": "D.", "type": "float", "default": 1000000})",
         "D. [1e+06]"},
        {R"({"names": ["v"], "description": "D."})", "D."},
        {R"({"names": ["v"], "description": "D.", "default": true})", "D."},
        {R"({"names": ["s"], "description": "D.", "type": "string"})", "D."},
        {R"({"names": ["s"], "description": "D.", "type": "dir", "default": "out"})", "D. [out]"},
        {R"({"names": ["s"], "description": "D.", "type": "string", "default": "b",
             "choices": ["a", "b"]})",
         "D. Valid choices: (a, b). [b]"},
        {R"({"names": ["s"], "description": "D.", "type": "string", "default": "b",
             "choices": ["a", "b"], "choices.hidden": true})",
         "D. [b]"},
        {R"({"names": ["b"], "description": "D.", "type": "bool", "choices": [true, false]})",
         "D. Valid choices: (true, false)."},
        {R"({"names": ["s"], "description": "D.", "type": "string", "choices": [""]})", "D."},
        {R"({"names": ["s"], "description": "D.", "type": "string", "choices": ["", "a"]})",
         "D. Valid choices: (, a)."},
        {R"({"names": ["n"], "description": "D.", "type": "int", "choices": [1, 2],
             "hidden": true, "default": 2})",
         "D. [2]"}};
    for (const auto& [json, description] : table) {
        EXPECT_EQ(HelpDescription(OptionData{Option{json}}), description) << json;
    }
}

// The names column is 9 wide, from "-h,--help" and "--version", and the type column 3, so "-q" is
// followed by 9 - 2 + 2 + 3 + 2 = 14 blanks. "Hidden only" keeps its title with no rows, "Empty"
// adds only its separating newline, and the untitled group and the built-ins follow without
// titles.
TEST(HelpPrinterTest, GroupsPositionalsAndFooterLayout)
{
    Interface interface = BareInterface("tool", "Does things.");
    interface
        .AddOptionGroup("Input", {Option{R"({"names": ["k"], "description": "Size.",
                                             "type": "int", "default": 15})"},
                                  Option{R"({"names": ["secret"], "description": "S.",
                                             "hidden": true})"}})
        .AddOptionGroup("Hidden only", {Option{R"({"names": ["h2"], "description": "S.",
                                                   "hidden": true})"}})
        .AddOptionGroup("Empty", {})
        .AddOptionGroup("", {Option{R"({"names": ["q"], "description": "Quiet."})"}})
        .AddPositionalArguments(
            {PositionalArgument{R"({"name": "opt", "description": "O.", "required": false})"},
             PositionalArgument{R"({"name": "req", "description": "R."})"}})
        .HelpFooter("See the manual.");
    EXPECT_EQ(Printed(HelpPrinter{interface, 79}),
              "tool - Does things.\n"
              "\n"
              "Usage:\n"
              "  tool [options] <req> [opt]\n"
              "\n"
              "  opt        STR  O.\n"
              "  req        STR  R.\n"
              "\n"
              "Input:\n"
              "  -k         INT  Size. [15]\n"
              "\n"
              "Hidden only:\n"
              "\n"
              "\n"
              "  -q              Quiet.\n"
              "\n"
              "  -h,--help       Show this help and exit.\n"
              "  --version       Show application version and exit.\n"
              "\n"
              "See the manual.\n");
}

// Without groups the built-ins get the "Options" title, and the enabled verbose option follows
// version.
TEST(HelpPrinterTest, BareToolAndHeadings)
{
    Interface interface = BareInterface();
    interface.EnableVerboseOption();
    EXPECT_EQ(Printed(HelpPrinter{interface, 79}),
              "tool\n"
              "\n"
              "Usage:\n"
              "  tool [options]\n"
              "\n"
              "Options:\n"
              "  -h,--help       Show this help and exit.\n"
              "  --version       Show application version and exit.\n"
              "  -v,--verbose    Use verbose output.\n"
              "\n");

    // The heading is everything before the blank line that precedes "Usage:".
    auto heading = [](const std::string& name, size_t width) {
        const std::string text =
            Printed(HelpPrinter{BareInterface(name, "aaaa bbbb\n  cccc dddd"), width});
        return text.substr(0, text.find("\n\nUsage:"));
    };
    // A room of 20 - 7 = 13 bytes breaks the reflowed description after "bbbb"; a 17-byte name
    // makes the indent 20, which leaves no room, so the description stays on one line.
    EXPECT_EQ(heading("tool", 20), "tool - aaaa bbbb\n       cccc dddd");
    EXPECT_EQ(heading("a-seventeen-bytes", 20), "a-seventeen-bytes - aaaa bbbb cccc dddd");
}

// Compared with the reference file of the program help.
TEST(MultiToolHelpPrinterTest, ReproducesTheProgramHelp)
{
    MultiToolInterface tovra{"tovra", "Nuvora Vyra Amplicon Analysis.", "0.1.2"};
    tovra.AddTools(
        {MakeTool("cluster", "Run clustering tool."),
         MakeTool("pigmora", "Add color tags to BAM records, based on tovra clusters.")});
    std::ostringstream out;
    out << MultiToolHelpPrinter{tovra, 79};
    EXPECT_EQ(out.str(), ReadTestData("tovra_help.txt"));
}

// The expected text leaves out the hidden tool and its example, lists a tool without an example
// only among the tools, and lets the long tool name overrun its column with a single blank.
TEST(MultiToolHelpPrinterTest, ListsVisibleToolsWithExamplesAndFooter)
{
    MultiToolInterface multi{"multi", "", "1"};
    multi.HelpFooter("Read the manual.");
    multi.AddTools({MakeTool("a-long-tool-name", "Long.", "multi a-long-tool-name x"),
                    MakeTool("secret", "Hidden.", "multi secret y", ToolVisibility::HIDDEN),
                    MakeTool("plain", "Plain.")});
    EXPECT_EQ(MultiToolHelpPrinter(multi, 79).Text(),
              "multi\n"
              "\n"
              "Usage:\n"
              "  multi <tool>\n"
              "\n"
              "  -h,--help    Show this help and exit.\n"
              "  --version    Show application version and exit.\n"
              "\n"
              "Tools:\n"
              "  a-long-tool-name Long.\n"
              "  plain      Plain.\n"
              "\n"
              "Examples:\n"
              "  multi a-long-tool-name x\n"
              "\n"
              "Read the manual.\n");
}

// With no tools the text still ends with the "Tools:" title and a blank line, and a hidden tool
// changes nothing.
TEST(MultiToolHelpPrinterTest, NoListedToolsGiveAnEmptyToolsSection)
{
    MultiToolInterface none{"multi", "Nothing.", "1"};
    const std::string ending = "Tools:\n\n";
    const std::string empty = MultiToolHelpPrinter(none, 79).Text();
    EXPECT_EQ(empty.substr(empty.size() - ending.size()), ending);

    none.AddTool(MakeTool("secret", "Hidden.", "multi secret y", ToolVisibility::HIDDEN));
    EXPECT_EQ(MultiToolHelpPrinter(none, 79).Text(), empty);
}
