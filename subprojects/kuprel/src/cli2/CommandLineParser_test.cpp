/*
 * Checks CommandLineParser against a small interface built by TestParser. The tests cover every
 * accepted spelling of a value, switches and grouped letters, negative numbers and lone dashes,
 * the end-of-options marker, suffixed numbers, and the exact text of each error. Parsed builds a
 * fresh parser on each call, while ParserCanParseSeveralLists reuses one parser to show that Parse
 * keeps no state between lists. Error texts are compared whole. ParserError adds the parser's
 * prefix and newline, while number-reader errors and missing positionals carry the tool name
 * instead.
 */
#include "cli2/CommandLineParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "cli2/BuiltInOptions.h"

using namespace Nuvora::CLI_v2;
using internal::BuiltInOptions;
using internal::CommandLineParser;
using testing::StrEq;
using testing::ThrowsMessage;
using Arguments = std::vector<std::string>;

namespace {

// kN and kF give their name as a plain string and kS as an array; the parser accepts both forms.
const Option kN{R"({"names": "n", "description": "An integer.", "type": "int"})"};
const Option kF{R"({"names": "f", "description": "A number.", "type": "float"})"};
const Option kS{R"({"names": ["s"], "description": "A text.", "type": "string"})"};

// A switch v, an unsigned j (default 0), an INT n, a FLOAT f, a STRING s and
// the built-in log-level with its hidden name.
CommandLineParser TestParser()
{
    // The first string is the tool name that appears in the "tool ERROR: ..." messages below.
    Interface interface {
        "tool", "d", "v"
    };
    // EnableVerboseOption adds the v switch, while j and log-level come from the built-ins every
    // interface carries.
    interface.AddOptions({kN, kF, kS}).EnableVerboseOption();
    return CommandLineParser{interface};
}

Results Parsed(const Arguments& arguments)
{
    return TestParser().Parse(arguments);
}

std::string ParserError(const std::string& reason)
{
    return "[kuprel] command line parser ERROR: " + reason + "\n";
}

uint64_t Threads(const Results& results)
{
    return results[BuiltInOptions::NumThreads];
}
bool Verbose(const Results& results)
{
    return results[BuiltInOptions::Verbose];
}

}  // namespace

TEST(CommandLineParserTest, ToolNameAloneGivesDefaults)
{
    const Results results = Parsed({"tool"});
    EXPECT_EQ(results.InputCommandLine(), "tool");
    EXPECT_TRUE(results.PositionalArguments().empty());
    EXPECT_EQ(Threads(results), 0u);
    EXPECT_TRUE(results[BuiltInOptions::NumThreads].IsDefault());
    EXPECT_FALSE(Verbose(results));
    // The joined command line keeps the program name and separates the arguments with single
    // spaces.
    EXPECT_EQ(Parsed({"tool", "a", "-j", "2"}).InputCommandLine(), "tool a -j 2");
}

TEST(CommandLineParserTest, EveryFormOfAValue)
{
    // All five spellings must yield the same user-provided 4 and leave no positional behind.
    for (const Arguments& arguments :
         {Arguments{"tool", "--num-threads", "4"}, Arguments{"tool", "--num-threads=4"},
          Arguments{"tool", "-j", "4"}, Arguments{"tool", "-j4"}, Arguments{"tool", "-j=4"}}) {
        const Results results = Parsed(arguments);
        EXPECT_EQ(Threads(results), 4u) << results.InputCommandLine();
        EXPECT_TRUE(results[BuiltInOptions::NumThreads].IsUserProvided());
        EXPECT_TRUE(results.PositionalArguments().empty());
    }
}

TEST(CommandLineParserTest, HiddenNameSetsTheOption)
{
    const Results results = Parsed({"tool", "--logLevel", "DEBUG"});
    EXPECT_EQ(static_cast<std::string>(results[BuiltInOptions::LogLevel]), "DEBUG");
    EXPECT_TRUE(results[BuiltInOptions::LogLevel].IsUserProvided());
}

TEST(CommandLineParserTest, Switches)
{
    EXPECT_TRUE(Verbose(Parsed({"tool", "-v"})));
    // "--verbose=false" turns the switch off, and the later value wins, as "-v" followed by
    // "--verbose=OFF" shows.
    EXPECT_FALSE(Verbose(Parsed({"tool", "--verbose=false"})));
    EXPECT_FALSE(Verbose(Parsed({"tool", "-v", "--verbose=OFF"})));
    EXPECT_TRUE(Verbose(Parsed({"tool", "--verbose=On"})));
    // A switch never takes the next argument: "false" stays positional and verbose is on.
    const Results separate = Parsed({"tool", "--verbose", "false"});
    EXPECT_TRUE(Verbose(separate));
    EXPECT_EQ(separate.PositionalArguments(), Arguments{"false"});
    // Repeating a switch letter in one group is not an error.
    EXPECT_TRUE(Verbose(Parsed({"tool", "-vv"})));
}

TEST(CommandLineParserTest, GroupedLetters)
{
    const Results attached = Parsed({"tool", "-vj4"});
    EXPECT_TRUE(Verbose(attached));
    EXPECT_EQ(Threads(attached), 4u);

    // A value-taking letter that ends a group takes the next argument.
    const Results next = Parsed({"tool", "-vj", "4"});
    EXPECT_TRUE(Verbose(next));
    EXPECT_EQ(Threads(next), 4u);
    EXPECT_TRUE(next.PositionalArguments().empty());
    // "-vj" at the end of the list leaves j with nothing to take.
    EXPECT_THAT(
        [] {
            Parsed({"tool", "-vj"});
        },
        ThrowsMessage<std::runtime_error>(StrEq(ParserError("value is missing for option 'j'"))));
    // "-x" after "-vs" looks like an option, so s is reported as missing rather than taking it.
    EXPECT_THAT(
        [] {
            Parsed({"tool", "-vs", "-x"});
        },
        ThrowsMessage<std::runtime_error>(StrEq(ParserError("value is missing for option 's'"))));
}

TEST(CommandLineParserTest, NegativeNumbersAndDashes)
{
    // A separate negative value is accepted only by INT and FLOAT options.
    EXPECT_EQ(static_cast<int64_t>(Parsed({"tool", "-n", "-5"})[kN]), -5);
    EXPECT_EQ(static_cast<double>(Parsed({"tool", "-f", "-0.5"})[kF]), -0.5);
    EXPECT_EQ(static_cast<int64_t>(Parsed({"tool", "--n=-5"})[kN]), -5);
    // The equals form bypasses the negative check, and the unsigned reader turns "-1" into the
    // largest uint64_t.
    EXPECT_EQ(Threads(Parsed({"tool", "--num-threads=-1"})), std::numeric_limits<uint64_t>::max());
    // A lone dash is a valid STRING value, and the attached "-s-x" keeps "-x" unvalidated.
    EXPECT_EQ(static_cast<std::string>(Parsed({"tool", "-s", "-"})[kS]), "-");
    EXPECT_EQ(static_cast<std::string>(Parsed({"tool", "-s-x"})[kS]), "-x");
    EXPECT_EQ(Parsed({"tool", "-"}).PositionalArguments(), Arguments{"-"});
}

TEST(CommandLineParserTest, EndOfOptionsAndPositionals)
{
    const Results results = Parsed({"tool", "a", "--", "-v", "x", "--"});
    EXPECT_EQ(results.PositionalArguments(), (Arguments{"a", "-v", "x", "--"}));
    EXPECT_FALSE(Verbose(results));
    // An empty argument becomes a positional with empty text.
    EXPECT_EQ(Parsed({"tool", ""}).PositionalArguments(), Arguments{""});
}

TEST(CommandLineParserTest, ValuesAndSuffixes)
{
    // K multiplies by 1000 in either case: "10K" gives 10000 and "1.5k" gives 1500.
    EXPECT_EQ(static_cast<int64_t>(Parsed({"tool", "-n", "10K"})[kN]), 10000);
    EXPECT_EQ(static_cast<double>(Parsed({"tool", "-f", "1.5k"})[kF]), 1500.0);
    // A repeated option keeps its last value.
    EXPECT_EQ(static_cast<int64_t>(Parsed({"tool", "-n", "1", "-n", "2"})[kN]), 2);
    // Choices bind only the default.
    EXPECT_EQ(Parsed({"tool", "--log-level", "VERBOSE"}).LogLevel(),
              Nuvora::Logging::LogLevel::VERBOSE);
    // Only the first '=' separates name from value.
    EXPECT_EQ(static_cast<std::string>(Parsed({"tool", "--s=a=b"})[kS]), "a=b");
}

TEST(CommandLineParserTest, ErrorTexts)
{
    // Each pair holds an argument list and the reason that ParserError wraps. "-v=1" fails on '='
    // read as a letter, and "-5" on the letter '5'. "--help" does not stop parsing, so "--bogus"
    // still fails. "-.5" counts as a missing value because a dot follows the hyphen.
    const std::vector<std::pair<Arguments, std::string>> cases{
        {{}, "empty argument list (should have at least the program name)"},
        {{"tool", "--bogus"}, "unknown option 'bogus'"},
        {{"tool", "--bogus=1"}, "unknown option 'bogus'"},
        {{"tool", "-vz"}, "unknown option 'z'"},
        {{"tool", "-v=1"}, "unknown option '='"},
        {{"tool", "-5"}, "unknown option '5'"},
        {{"tool", "--help", "--bogus"}, "unknown option 'bogus'"},
        {{"tool", "--s"}, "value is missing for option 's'"},
        {{"tool", "-j"}, "value is missing for option 'j'"},
        {{"tool", "--s", "--other"}, "value is missing for option 's'"},
        {{"tool", "--s", "--"}, "value is missing for option 's'"},
        {{"tool", "-s", "-x"}, "value is missing for option 's'"},
        {{"tool", "-f", "-.5"}, "value is missing for option 'f'"},
        {{"tool", "-n", "-"}, "single dash value '-' is not allowed for option 'n'"},
        {{"tool", "-j", "-"}, "single dash value '-' is not allowed for option 'j'"},
        {{"tool", "-j", "-5"}, "negative value -5 is not allowed for option 'j'"},
        {{"tool", "-s", "-5"}, "negative value -5 is not allowed for option 's'"},
        {{"tool", "--num-threads", "-5"},
         "negative value -5 is not allowed for option 'num-threads'"},
        {{"tool", "--verbose=yes"}, "value 'yes' is unexpected after a switch"},
        {{"tool", "--verbose="}, "value '' is unexpected after a switch"},
    };
    for (const auto& [arguments, reason] : cases) {
        // The argument list is printed when a case fails.
        EXPECT_THAT([&] { Parsed(arguments); },
                    ThrowsMessage<std::runtime_error>(StrEq(ParserError(reason))))
            << testing::PrintToString(arguments);
    }
}

// Covers two message shapes. Reader texts follow "option -x:" and are thrown as runtime_error;
// no-number texts put the reader's name first and are thrown as invalid_argument.
TEST(CommandLineParserTest, NumberReaderErrorsNameTheOptionAndTheValue)
{
    // The readers' own texts follow the tool and the option as typed.
    const std::vector<std::pair<Arguments, std::string>> readerText{
        {{"tool", "-n", "10x"},
         "tool ERROR: option -n: [kuprel] string utility ERROR: cannot convert string '10x' to "
         "number, suffix 'x' is not a recognized multipler."},
        {{"tool", "--f=0.05x"},
         "tool ERROR: option -f: [kuprel] string utility ERROR: cannot convert string '0.05x' to "
         "number, suffix 'x' is not a recognized multipler."},
        {{"tool", "--num-threads", "8x"},
         "tool ERROR: option --num-threads: [kuprel] string utility ERROR: cannot convert string "
         "'8x' to number, suffix 'x' is not a recognized multipler."},
        {{"tool", "-j="},
         "tool ERROR: option -j: [kuprel] string utility ERROR: cannot convert empty string to "
         "number."},
    };
    for (const auto& [arguments, text] : readerText) {
        EXPECT_THAT([&] { Parsed(arguments); }, ThrowsMessage<std::runtime_error>(StrEq(text)));
    }
    // No number, or more than one: the reader's word, then the option as
    // typed and the value. An integer takes no fraction or exponent.
    const std::vector<std::pair<Arguments, std::string>> noNumber{
        {{"tool", "-n", "x"}, "tool ERROR: stoll: option -n must be a whole number, got: x"},
        {{"tool", "-j", "y"}, "tool ERROR: stoull: option -j must be a whole number, got: y"},
        {{"tool", "--num-threads=nan"},
         "tool ERROR: stoull: option --num-threads must be a whole number, got: nan"},
        {{"tool", "-f", "inf "}, "tool ERROR: stod: option -f must be a number, got: inf "},
        {{"tool", "-f", "0.o5"}, "tool ERROR: stod: option -f must be a number, got: 0.o5"},
        {{"tool", "-f", "20.5.1"}, "tool ERROR: stod: option -f must be a number, got: 20.5.1"},
        {{"tool", "-n", "5.5"}, "tool ERROR: stoll: option -n must be a whole number, got: 5.5"},
        {{"tool", "-j1e3"}, "tool ERROR: stoull: option -j must be a whole number, got: 1e3"},
        {{"tool", "-n", "10KB"}, "tool ERROR: stoll: option -n must be a whole number, got: 10KB"},
    };
    for (const auto& [arguments, text] : noNumber) {
        EXPECT_THAT([&] { Parsed(arguments); }, ThrowsMessage<std::invalid_argument>(StrEq(text)));
    }
    // "1e999" exceeds the range of double, so stod's out_of_range is rethrown with "is out of
    // range".
    EXPECT_THAT(
        [] {
            Parsed({"tool", "--f=1e999"});
        },
        ThrowsMessage<std::out_of_range>(
            StrEq("tool ERROR: stod: option -f is out of range, got: 1e999")));
}

TEST(CommandLineParserTest, ParserCanParseSeveralLists)
{
    // The second list sees the default 0 again, so one parser can serve several lists.
    const CommandLineParser parser = TestParser();
    EXPECT_EQ(Threads(parser.Parse({"tool", "-j", "3"})), 3u);
    EXPECT_EQ(Threads(parser.Parse({"tool"})), 0u);
}

TEST(CommandLineParserTest, PositionalCountsAreCheckedOnRequest)
{
    Interface interface {
        "tool", "d", "v"
    };
    // in and out are required by default, and extra is marked optional.
    interface.AddOptions({kS}).AddPositionalArguments(
        {PositionalArgument{R"({"name": "in", "description": "In."})"},
         PositionalArgument{R"({"name": "out", "description": "Out."})"},
         PositionalArgument{R"({"name": "extra", "description": "E.", "required": false})"}});
    const CommandLineParser parser{interface};
    const auto check = [&parser](const Arguments& arguments) {
        parser.CheckPositionalArguments(parser.Parse(arguments));
    };

    EXPECT_NO_THROW(check({"tool", "a", "b"}));
    EXPECT_NO_THROW(check({"tool", "a", "b", "c"}));
    // Parsing alone accepts any count; help and version need none.
    EXPECT_NO_THROW(parser.Parse({"tool"}));
    struct Case {
        Arguments arguments;
        std::string error;
    };
    // "-s x" consumes x, leaving a as the only positional, so only <out> is missing. After "--",
    // "-v" counts as a fourth positional and is unexpected.
    const std::vector<Case> table{
        {{"tool"}, "tool ERROR: missing <in>, <out>"},
        {{"tool", "-s", "x", "a"}, "tool ERROR: missing <out>"},
        {{"tool", "a", "b", "c", "d", "e"}, ParserError("unexpected positional argument 'd'")},
        {{"tool", "a", "b", "c", "--", "-v"}, ParserError("unexpected positional argument '-v'")},
    };
    for (const auto& [arguments, error] : table) {
        EXPECT_THAT([&] { check(arguments); }, ThrowsMessage<std::runtime_error>(StrEq(error)));
    }
}
