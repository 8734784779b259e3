/*
 * Unit tests for MultiToolInterface: construction with the built-in help and version options,
 * lookup by exact name among duplicate and hidden tools, a log configuration reaching tools added
 * before and after it is set, and the default and custom version printers.
 */
#include "cli2/MultiToolInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace Nuvora::CLI_v2;
using Nuvora::Logging::LogConfig;
using Nuvora::Logging::LogLevel;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Each runner returns the given status, so a test can tell duplicate tools apart by running them.
Tool MakeTool(const std::string& name, int status,
              ToolVisibility visibility = ToolVisibility::VISIBLE)
{
    return Tool{name, Interface{"tovra " + name, "Tool " + name + ".", "1"},
                [status](const Results&) { return status; }, visibility};
}

}  // namespace

TEST(MultiToolInterfaceTest, Construction)
{
    // Unlike Interface, this class accepts an empty name.
    const MultiToolInterface multiTool{"", "desc", "0.1.2"};
    EXPECT_EQ(multiTool.ApplicationName(), "");
    EXPECT_EQ(multiTool.ApplicationDescription(), "desc");
    EXPECT_EQ(multiTool.ApplicationVersion(), "0.1.2");
    EXPECT_EQ(multiTool.HelpFooter(), "");
    EXPECT_EQ(multiTool.HelpOption().names, (std::vector<std::string>{"h", "help"}));
    EXPECT_EQ(multiTool.VersionOption().names, std::vector<std::string>{"version"});
    EXPECT_TRUE(multiTool.Tools().empty());
    EXPECT_FALSE(multiTool.LogConfig());
}

TEST(MultiToolInterfaceTest, ToolLookupIsExact)
{
    MultiToolInterface multiTool{"tovra", "d", "v"};
    // Two tools are named "cluster"; both are kept, in order.
    multiTool.AddTools({MakeTool("cluster", 1), MakeTool("pigmora", 2, ToolVisibility::HIDDEN),
                        MakeTool("cluster", 3)});
    ASSERT_EQ(multiTool.Tools().size(), 3u);
    EXPECT_EQ(multiTool.Tools()[1].visibility, ToolVisibility::HIDDEN);
    EXPECT_EQ(multiTool.Tools()[0].visibility, ToolVisibility::VISIBLE);

    // A hidden tool is still found by its name.
    EXPECT_TRUE(multiTool.HasTool("pigmora"));
    const Results results{multiTool.Tools()[0].interface};
    // The first "cluster" returns 1, so the later one with status 3 is never reached.
    EXPECT_EQ(multiTool.ToolInterface("cluster").runner(results), 1);  // the first one wins
    EXPECT_EQ(multiTool.ToolInterface("pigmora").interface.ApplicationName(), "tovra pigmora");

    // A different case, a prefix, a trailing blank and an empty name all miss, since names are
    // compared whole and exactly.
    for (const std::string name : {"Cluster", "clus", "cluster ", ""}) {
        EXPECT_FALSE(multiTool.HasTool(name)) << name;
        EXPECT_THAT([&] { multiTool.ToolInterface(name); },
                    ThrowsMessage<std::runtime_error>(StrEq(
                        "[kuprel] command line ERROR: unknown tool '" + name + "' requested")));
    }
}

TEST(MultiToolInterfaceTest, LogConfigReachesToolsAddedBeforeAndAfter)
{
    LogConfig config{LogLevel::DEBUG};
    config.delimiter = " | ";

    MultiToolInterface multiTool{"tovra", "d", "v"};
    multiTool.AddTool(MakeTool("before", 0));
    // Setting it between two additions covers both paths: the existing tool is updated here, and
    // the later one by AddTool.
    multiTool.LogConfig(config);
    multiTool.AddTools({MakeTool("after", 0)});

    ASSERT_TRUE(multiTool.LogConfig());
    EXPECT_EQ(multiTool.LogConfig()->level, LogLevel::DEBUG);
    for (const auto& tool : multiTool.Tools()) {
        EXPECT_EQ(tool.interface.LogConfig().level, LogLevel::DEBUG) << tool.name;
        EXPECT_EQ(tool.interface.LogConfig().delimiter, " | ") << tool.name;
    }
}

TEST(MultiToolInterfaceTest, VersionPrinters)
{
    MultiToolInterface multiTool{"tovra", "d", "0.1.2"};
    std::ostringstream out;
    internal::PrintDefaultVersion(multiTool, out);
    EXPECT_EQ(out.str(), "tovra 0.1.2\n");

    testing::internal::CaptureStdout();
    multiTool.PrintVersion();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tovra 0.1.2\n");

    // HelpFooter returns the multi-tool itself, so the copy already has the footer.
    const MultiToolInterface copy = multiTool.HelpFooter("Footer.");
    EXPECT_EQ(copy.HelpFooter(), "Footer.");

    multiTool.VersionPrinter(nullptr);
    EXPECT_THROW(multiTool.PrintVersion(), std::bad_function_call);
}
