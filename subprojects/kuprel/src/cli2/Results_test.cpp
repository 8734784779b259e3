/*
 * Tests Results through the real CommandLineParser, on a small interface with an int option under
 * three names, a float option, two positional arguments, and the built-in options it carries. The
 * cases cover alias sharing of one Result, lookup failures, narrowing conversions and their error
 * texts, positional lookups, the thread-count rule, the built-in accessors and the effective
 * command line.
 */
#include "cli2/Results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli2/BuiltInOptions.h"
#include "cli2/CommandLineParser.h"

using namespace Nuvora::CLI_v2;
using internal::BuiltInOptions;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Three names and no default, used to show which name a lookup and the effective command line
// pick.
const Option kCount{R"({"names": ["c", "count", "cnt"], "description": "C.", "type": "int"})"};
const Option kRatio{R"({"names": "ratio", "description": "R.", "type": "float"})"};
const PositionalArgument kFirst{R"({"name": "first", "description": "F."})"};
const PositionalArgument kSecond{R"({"name": "second", "description": "S."})"};
// Never added to the interface, for the unknown-name case.
const PositionalArgument kUndefined{R"({"name": "third", "description": "T."})"};

Interface TestInterface()
{
    Interface interface {
        "tool", "d", "v"
    };
    interface.AddOptions({kCount, kRatio});
    interface.AddPositionalArguments({kFirst, kSecond});
    return interface;
}

Results Parsed(const std::vector<std::string>& arguments)
{
    // Each call parses with a fresh interface, so no result carries over between cases.
    return internal::CommandLineParser{TestInterface()}.Parse(arguments);
}

}  // namespace

TEST(ResultsTest, OneSharedResultPerOption)
{
    const Results given = Parsed({"tool", "-j", "4"});
    const Result& threads = given[BuiltInOptions::NumThreads];
    EXPECT_EQ(static_cast<uint64_t>(threads), 4u);
    EXPECT_TRUE(threads.IsUserProvided());
    // A lookup through another definition with one of the same names reaches the same Result
    // object, so equal addresses prove the sharing.
    EXPECT_EQ(&given[Option{R"({"names": "num-threads", "description": "d"})"}], &threads);

    const Results defaults = Parsed({"tool"});
    // When -j is not given, it holds its default 0 and is marked DEFAULT.
    EXPECT_EQ(static_cast<uint64_t>(defaults[BuiltInOptions::NumThreads]), 0u);
    EXPECT_TRUE(defaults[BuiltInOptions::NumThreads].IsDefault());
    EXPECT_EQ(defaults[BuiltInOptions::LogLevel].Source(), ResultSource::DEFAULT);
    // Hidden names share the result too.
    EXPECT_EQ(&defaults[Option{R"({"names": "logLevel", "description": "d"})"}],
              &defaults[BuiltInOptions::LogLevel]);
}

TEST(ResultsTest, OptionWithoutDefaultAndNotGivenCannotBeLookedUp)
{
    // kCount has no default, so when no value is given none of its names is known and all three
    // are listed in the message.
    EXPECT_THAT([] { Parsed({"tool"})[kCount]; },
                ThrowsMessage<std::invalid_argument>(
                    StrEq("[kuprel] command line results ERROR: unknown option, with name(s):\n"
                          "  c\n  count\n  cnt\n")));
    // Given under two of its names: found under the one that comes first.
    const Results results = Parsed({"tool", "--cnt", "1", "--count", "2"});
    // Each typed name gets its own Result because no default entry existed; count comes before cnt
    // in the definition, so 2 is read.
    EXPECT_EQ(static_cast<int64_t>(results[kCount]), 2);
}

TEST(ResultsTest, LastValueCounts)
{
    // Given twice under the same name, the second value replaces the first in that name's Result.
    EXPECT_EQ(static_cast<int64_t>(Parsed({"tool", "-c", "1", "-c", "7"})[kCount]), 7);
}

TEST(ResultsTest, Conversions)
{
    const Results results = Parsed({"tool", "-c", "300", "--ratio", "0.1", "-j", "5"});
    // 300 narrowed to int8_t keeps the low byte: 300 - 256 = 44.
    EXPECT_EQ(static_cast<int8_t>(results[kCount]), 44);
    EXPECT_EQ(static_cast<int32_t>(results[kCount]), 300);
    EXPECT_EQ(static_cast<float>(results[kRatio]), 0.1f);
    EXPECT_EQ(static_cast<double>(results[kRatio]), 0.1);
    // The declared type selects the conversion operator, here uint16_t.
    const uint16_t threads = results[BuiltInOptions::NumThreads];
    EXPECT_EQ(threads, 5);
    const std::string level = results[BuiltInOptions::LogLevel];
    // The log level's default is the text WARN.
    EXPECT_EQ(level, "WARN");
    EXPECT_FALSE(results[BuiltInOptions::Help]);
    // An int option's value reports kind index 3.
    EXPECT_EQ(results[kCount].ValueKind(), 3u);

    const std::string prefix = "[kuprel] command line option ERROR: cannot convert value to ";
    // -j holds an unsigned value, so the signed read throws, just as the unsigned read of the int
    // option does below.
    EXPECT_THAT([&] { static_cast<int64_t>(results[BuiltInOptions::NumThreads]); },
                ThrowsMessage<std::runtime_error>(StrEq(prefix + "integer")));
    EXPECT_THAT([&] { static_cast<uint64_t>(results[kCount]); },
                ThrowsMessage<std::runtime_error>(StrEq(prefix + "unsigned integer")));
    // Float goes through the double read, hence "double" in the message.
    EXPECT_THAT([&] { static_cast<float>(results[kCount]); },
                ThrowsMessage<std::runtime_error>(StrEq(prefix + "double")));
    EXPECT_THAT([&] { static_cast<std::string>(results[kCount]); },
                ThrowsMessage<std::runtime_error>(StrEq(prefix + "string")));
    EXPECT_THAT([&] { static_cast<bool>(results[kCount]); },
                ThrowsMessage<std::runtime_error>(StrEq(prefix + "bool")));
}

TEST(ResultsTest, PositionalLookups)
{
    const Results results = Parsed({"tool", "a"});
    EXPECT_EQ(results[kFirst], "a");
    // Only one value was given, so the second name's position is out of range.
    EXPECT_THROW(results[kSecond], std::out_of_range);
    EXPECT_THAT([&] { results[kUndefined]; },
                ThrowsMessage<std::invalid_argument>(
                    StrEq("[kuprel] command line results ERROR: unknown positional argument, "
                          "with name: third\n")));
    // A third value has no name but is kept in PositionalArguments.
    const Results extra = Parsed({"tool", "a", "b", "c"});
    EXPECT_EQ(extra[kSecond], "b");
    EXPECT_EQ(extra.PositionalArguments(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ResultsTest, ThreadCountRule)
{
    using internal::EffectiveThreadCount;
    EXPECT_EQ(EffectiveThreadCount(0, 8), 8u);
    EXPECT_EQ(EffectiveThreadCount(16, 8), 8u);
    EXPECT_EQ(EffectiveThreadCount(3, 8), 3u);
    // With the processor count unknown and 0 requested, the rule still gives 1 thread.
    EXPECT_EQ(EffectiveThreadCount(0, 0), 1u);
    EXPECT_EQ(EffectiveThreadCount(5, 0), 5u);

    const uint32_t processors = internal::ProcessorCount();
    ASSERT_GT(processors, 0u);
    EXPECT_EQ(Parsed({"tool"}).NumThreads(), processors);
    EXPECT_EQ(Parsed({"tool", "-j", "1"}).NumThreads(), 1u);
    // A request of 100000 is above the processor count and is cut down to it.
    EXPECT_EQ(Parsed({"tool", "-j", "100000"}).NumThreads(), processors);
    // The requested count is cut to 32 bits before the rule applies.
    EXPECT_EQ(Parsed({"tool", "-j", "4294967296"}).NumThreads(), processors);
}

TEST(ResultsTest, BuiltInAccessors)
{
    const Results defaults = Parsed({"tool"});
    EXPECT_FALSE(defaults.Verbose());
    EXPECT_FALSE(defaults.AllowExceptionsPassthrough());
    EXPECT_EQ(defaults.LogFile(), "");
    EXPECT_EQ(defaults.AlarmsFile(), "");
    // With no level given, the default reads as WARN.
    EXPECT_EQ(defaults.LogLevel(), Nuvora::Logging::LogLevel::WARN);

    const Results given = Parsed({"tool", "--allow-exceptions-passthrough", "--log-file", "x.log",
                                  "--alarms=a.json", "--logLevel", "NOTICE"});
    EXPECT_TRUE(given.AllowExceptionsPassthrough());
    EXPECT_EQ(given.LogFile(), "x.log");
    EXPECT_EQ(given.AlarmsFile(), "a.json");
    EXPECT_EQ(given.LogLevel(), Nuvora::Logging::LogLevel::NOTICE);
    EXPECT_THROW(Parsed({"tool", "--log-level", "LOUD"}).LogLevel(), std::invalid_argument);

    Interface verbose = TestInterface();
    // The verbose option exists only when enabled on the interface; without it, Verbose() returns
    // false instead of throwing.
    verbose.EnableVerboseOption();
    EXPECT_TRUE(internal::CommandLineParser{verbose}.Parse({"tool", "-v"}).Verbose());
}

TEST(ResultsTest, EffectiveCommandLine)
{
    // Only the defaults with text show: log-level and num-threads, sorted by name, then the
    // positionals. The false switches and the empty log and alarms files are left out.
    EXPECT_EQ(Parsed({"cluster", "-j", "4", "a", "b"}).EffectiveCommandLine(),
              "cluster --log-level=WARN --num-threads=4 a b");
    // An option without a default is known only under the name as typed.
    EXPECT_EQ(Parsed({"cluster", "-c", "-2", "--allow-exceptions-passthrough", "--ratio=0.5",
                      "--log-file", "run.log", "--logLevel", "INFO"})
                  .EffectiveCommandLine(),
              "cluster --allow-exceptions-passthrough -c=-2 --log-file=run.log "
              "--log-level=INFO --num-threads=0 --ratio=0.5");
    // Unparsed results have no command line set, so the text starts with the space before the
    // first option.
    Results unparsed{TestInterface()};
    unparsed.AddPositionalArgument("x");
    EXPECT_EQ(unparsed.EffectiveCommandLine(), " --log-level=WARN --num-threads=0 x");
}

TEST(ResultsTest, ObservedValueOfUnknownNameStandsAlone)
{
    Results results{TestInterface()};
    // log-level is already known from its default, so this updates the shared Result; the DEFAULT
    // source keeps IsDefault true.
    results.AddObservedValue("log-level", OptionValue{"ERROR"}, ResultSource::DEFAULT);
    EXPECT_EQ(results.LogLevel(), Nuvora::Logging::LogLevel::ERROR);
    EXPECT_TRUE(results[BuiltInOptions::LogLevel].IsDefault());
    // extra is not in the interface, so it gets its own Result, which any definition naming it can
    // then find.
    results.AddObservedEnabledOption("extra", ResultSource::USER);
    EXPECT_TRUE(results[Option{R"({"names": "extra", "description": "d"})"}]);
}
