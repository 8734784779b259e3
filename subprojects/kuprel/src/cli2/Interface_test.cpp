/*
 * Unit tests for Interface: the built-in options and their order in Options(), where the Add
 * operations put option groups and positional arguments and how far they get when a definition
 * fails, the link between the default log level and the log configuration, and the default and
 * custom version printers. Each test builds its own Interface, so the tests share no state.
 */
#include "cli2/Interface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace Nuvora::CLI_v2;
using Nuvora::Logging::LogLevel;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Each of these has the two fields the option reader requires, names and description, so only
// kNoNames below fails to read.
const Option kAlpha{R"({"names": "alpha", "description": "A."})"};
const Option kBeta{R"({"names": "beta", "description": "B."})"};
const Option kGamma{R"({"names": "gamma", "description": "G."})"};
// It has no names, so reading it throws MissingOptionFieldException rather than a wrapped JSON
// error.
const Option kNoNames{R"({"description": "broken"})"};

// The last (long) name of every option, in Options() order.
std::vector<std::string> OptionOrder(const Interface& interface)
{
    std::vector<std::string> names;
    // back() is safe because reading a definition refuses an empty names list; for built-ins it
    // picks the long name, e.g. "help" for the help option.
    for (const auto& option : interface.Options()) names.push_back(option.names.back());
    return names;
}

}  // namespace

TEST(InterfaceTest, FreshInterface)
{
    const Interface interface {
        "tool", "Does things.", "1.0"
    };
    // With no groups, Options() holds only built-ins, and verbose is absent until it is enabled.
    EXPECT_THAT(OptionOrder(interface),
                ElementsAre("help", "version", "allow-exceptions-passthrough", "num-threads",
                            "log-level", "log-file", "alarms"));
    EXPECT_FALSE(interface.VerboseOption());
    EXPECT_TRUE(interface.NumThreadsOption());
    EXPECT_TRUE(interface.OptionGroups().empty());
    EXPECT_TRUE(interface.PositionalArguments().empty());
    EXPECT_EQ(interface.DefaultLogLevel(), LogLevel::WARN);
    EXPECT_EQ(interface.LogConfig().level, LogLevel::WARN);
    EXPECT_FALSE(interface.HasRequiredPosArgs());
    EXPECT_EQ(interface.Example(), "");
    EXPECT_EQ(interface.HelpFooter(), "");
}

TEST(InterfaceTest, NameMustNotBeEmpty)
{
    EXPECT_THAT([] { Interface("", "d", "v"); },
                ThrowsMessage<std::runtime_error>(StrEq(
                    "[kuprel] command line interface ERROR: application name must not be empty")));
    // Only the empty name is refused; a single blank passes, and the description and version may
    // both be empty.
    EXPECT_NO_THROW(Interface(" ", "", ""));
}

TEST(InterfaceTest, OptionalBuiltInsInOptionsOrder)
{
    Interface interface {
        "tool", "d", "v"
    };
    interface.EnableVerboseOption();
    // The verbose option falls between log-file and alarms, not at the end.
    EXPECT_THAT(OptionOrder(interface),
                ElementsAre("help", "version", "allow-exceptions-passthrough", "num-threads",
                            "log-level", "log-file", "verbose", "alarms"));

    // The Disable calls chain because each one returns the interface.
    interface.DisableNumThreadsOption().DisableLogFileOption().DisableLogLevelOption();
    interface.DisableLogLevelOption();  // no effect when already empty
    EXPECT_THAT(
        OptionOrder(interface),
        ElementsAre("help", "version", "allow-exceptions-passthrough", "verbose", "alarms"));
}

TEST(InterfaceTest, AddOptionGoesIntoTheFirstGroup)
{
    Interface interface {
        "tool", "d", "v"
    };
    interface.AddOption(kAlpha);
    interface.AddOptionGroup("Second", {kBeta});
    // A titled group now exists, but AddOption still appends to group 0, so groups[0] ends up
    // holding alpha and gamma.
    interface.AddOption(kGamma);
    // Duplicate titles and a repeated option are both accepted; nothing is merged or deduplicated.
    interface.AddOptionGroup(OptionGroupDefinition{"Second", {kGamma}});

    const auto& groups = interface.OptionGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].title, "");
    EXPECT_EQ(groups[0].options.size(), 2u);
    EXPECT_EQ(groups[1].title, "Second");
    EXPECT_EQ(groups[2].title, "Second");
    EXPECT_THAT(OptionOrder(interface),
                ElementsAre("alpha", "gamma", "beta", "gamma", "help", "version",
                            "allow-exceptions-passthrough", "num-threads", "log-level", "log-file",
                            "alarms"));
}

TEST(InterfaceTest, FailingDefinitionsAddNothingOrStopMidway)
{
    Interface interface {
        "tool", "d", "v"
    };
    // AddOptionGroup reads all definitions before it appends, so the failing third one leaves no
    // group at all.
    EXPECT_THROW(interface.AddOptionGroup("Bad", {kAlpha, kBeta, kNoNames}),
                 MissingOptionFieldException);
    EXPECT_TRUE(interface.OptionGroups().empty());

    // AddOptions stops at the failure: alpha is already in a new untitled group, and beta is never
    // reached.
    EXPECT_THROW(interface.AddOptions({kAlpha, kNoNames, kBeta}), MissingOptionFieldException);
    ASSERT_EQ(interface.OptionGroups().size(), 1u);
    EXPECT_EQ(interface.OptionGroups()[0].options.size(), 1u);

    const PositionalArgument good{R"({"name": "a", "description": "d"})"};
    // This one has no description, so it throws MissingPosArgFieldException; the first good
    // argument stays and the second copy is never added.
    const PositionalArgument bad{R"({"name": "b"})"};
    EXPECT_THROW(interface.AddPositionalArguments({good, bad, good}), MissingPosArgFieldException);
    EXPECT_EQ(interface.PositionalArguments().size(), 1u);
}

TEST(InterfaceTest, RequiredPositionalArguments)
{
    Interface interface {
        "tool", "d", "v"
    };
    interface.AddPositionalArguments(
        {PositionalArgument{R"({"name": "a", "description": "d", "required": false})"},
         PositionalArgument{R"({"name": "b", "description": "d", "required": false})"}});
    EXPECT_EQ(interface.NumRequiredPosArgs(), 0u);
    EXPECT_FALSE(interface.HasRequiredPosArgs());
    // With no "required" key the argument counts as required, so the count rises from 0 to 1.
    interface.AddPositionalArgument(PositionalArgument{R"({"name": "c", "description": "d"})"});
    EXPECT_EQ(interface.NumRequiredPosArgs(), 1u);
    EXPECT_TRUE(interface.HasRequiredPosArgs());
    EXPECT_EQ(interface.PositionalArguments()[2].name, "c");
}

TEST(InterfaceTest, DefaultLogLevel)
{
    Interface interface {
        "tool", "d", "v"
    };
    interface.DefaultLogLevel(LogLevel::INFO);
    EXPECT_EQ(interface.DefaultLogLevel(), LogLevel::INFO);
    // The option's default is stored as the level's text, "INFO".
    EXPECT_EQ(interface.LogLevelOption()->defaultValue, OptionValue{"INFO"});
    EXPECT_EQ(interface.LogConfig().level, LogLevel::INFO);

    Nuvora::Logging::LogConfig config{LogLevel::ERROR};
    config.prefix = "# ";
    // Replacing the configuration does not touch the option's default, so DefaultLogLevel stays
    // INFO until the option is removed.
    interface.LogConfig(config);
    EXPECT_EQ(interface.LogConfig().prefix, "# ");
    EXPECT_EQ(interface.DefaultLogLevel(), LogLevel::INFO);  // the option's default
    interface.DisableLogLevelOption();
    EXPECT_EQ(interface.DefaultLogLevel(), LogLevel::ERROR);  // the configuration's level
}

TEST(InterfaceTest, VersionPrinters)
{
    const Interface interface {
        "tovra cluster", "d", "0.1.2 (commit abcdef0)"
    };
    std::ostringstream out;
    internal::PrintDefaultVersion(interface, out);
    EXPECT_EQ(out.str(), "tovra cluster 0.1.2 (commit abcdef0)\n");

    testing::internal::CaptureStdout();
    interface.PrintVersion();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tovra cluster 0.1.2 (commit abcdef0)\n");

    // The copy starts with the default printer, and the new printer is set only on the copy.
    Interface custom = interface;
    std::string seen;
    custom.VersionPrinter([&seen](const Interface& i) { seen = i.ApplicationName(); });
    custom.PrintVersion();
    EXPECT_EQ(seen, "tovra cluster");

    // Passing a null printer leaves the function empty, so the call inside PrintVersion throws.
    custom.VersionPrinter(nullptr);
    EXPECT_THROW(custom.PrintVersion(), std::bad_function_call);
}
