/*
 * Tests how option definitions are read into internal::OptionData. It covers the fields filled in
 * for a bare switch, every key of a full definition, and defaults by type with their conversions
 * and range limits. It also checks the exact texts of definition errors, the check of a default
 * against its choices, and a default carried by the Option object. The remaining tests cover
 * name-only reading through OptionNames, the first-failure rule of ToOptionData, the type-name
 * table and the built-in definitions.
 */
#include "cli2/Option.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli2/BuiltInOptions.h"

using namespace Nuvora::CLI_v2;
using internal::OptionData;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Expected text of a failure in the JSON stage: the whole definition is echoed between a header
// and the inner message, and the text ends in a newline. Inner messages from
// OptionValueTypeFromString already end in "\n", so those cases end with two newlines.
std::string JsonError(const std::string& definition, const std::string& inner)
{
    return "[kuprel] command line option ERROR: cannot parse option definition:\n" + definition +
           "\nbecause of JSON error: " + inner + "\n";
}

// Expected text of MissingOptionFieldException: it names the field in quotes and echoes the
// definition.
std::string MissingField(const std::string& field, const std::string& definition)
{
    return "[kuprel] command line option ERROR: required field: \"" + field +
           "\" is missing or empty in option definition:\n" + definition + "\n";
}

}  // namespace

TEST(OptionTest, MinimalDefinitionIsASwitch)
{
    // With only names and description, the type falls back to BOOL and the default to false.
    const OptionData data{Option{R"({"names": ["x"], "description": "An x."})"}};
    EXPECT_EQ(data.names, std::vector<std::string>{"x"});
    EXPECT_TRUE(data.hiddenNames.empty());
    EXPECT_EQ(data.description, "An x.");
    EXPECT_EQ(data.type, OptionValueType::BOOL);
    EXPECT_EQ(data.defaultValue, OptionValue{false});
    EXPECT_FALSE(data.hidden);
    EXPECT_TRUE(data.choices.empty());
    EXPECT_FALSE(data.choicesHidden);
}

TEST(OptionTest, FullDefinition)
{
    // A single string for names becomes a one-element list. The description pieces are joined with
    // no separator ("Two " + "parts." gives "Two parts."). "Unsigned Int" lower-cases to a table
    // entry, JSON integers become uint64_t for UINT, and the key "other" is ignored.
    const OptionData data{Option{R"({
        "names": "level", "names.hidden": ["lvl", "Level"],
        "description": ["Two ", "parts."], "type": "Unsigned Int", "default": 3,
        "choices": [1, 3, 5], "choices.hidden": true, "hidden": true, "other": null})"}};
    EXPECT_EQ(data.names, std::vector<std::string>{"level"});
    EXPECT_EQ(data.hiddenNames, (std::vector<std::string>{"lvl", "Level"}));
    EXPECT_EQ(data.description, "Two parts.");
    EXPECT_EQ(data.type, OptionValueType::UINT);
    EXPECT_EQ(data.defaultValue, OptionValue{uint64_t{3}});
    EXPECT_EQ(data.choices, (std::vector<OptionValue>{uint64_t{1}, uint64_t{3}, uint64_t{5}}));
    EXPECT_TRUE(data.hidden);
    EXPECT_TRUE(data.choicesHidden);
}

TEST(OptionTest, DefaultsByType)
{
    // The "default" key is added only when value is non-empty, so an empty value here means the
    // definition gives no default.
    auto defaultOf = [](const std::string& type, const std::string& value) {
        const std::string def = value.empty() ? "" : R"(, "default": )" + value;
        return OptionData{
            Option{R"({"names": "o", "description": "d", "type": ")" + type + "\"" + def + "}"}}
            .defaultValue;
    };
    // Text types without a given default still get the empty string.
    EXPECT_EQ(defaultOf("string", ""), OptionValue{""});
    EXPECT_EQ(defaultOf("file", ""), OptionValue{""});
    EXPECT_EQ(defaultOf("dir", ""), OptionValue{""});
    // Numeric types without a given default have none, so the optional is empty.
    EXPECT_FALSE(defaultOf("int", ""));
    EXPECT_FALSE(defaultOf("uint", ""));
    EXPECT_FALSE(defaultOf("float", ""));
    // A fractional default for an integer type is truncated toward zero: 2.7 gives 2 and -2.7
    // gives -2.
    EXPECT_EQ(defaultOf("int", "2.7"), OptionValue{int64_t{2}});
    EXPECT_EQ(defaultOf("integer", "-2.7"), OptionValue{int64_t{-2}});
    // For a UINT option, -1 wraps to the largest uint64_t instead of failing.
    EXPECT_EQ(defaultOf("uint", "-1"), OptionValue{UINT64_MAX});
    EXPECT_EQ(defaultOf("double", "1"), OptionValue{1.0});
    EXPECT_EQ(defaultOf("boolean", "true"), OptionValue{true});
    // INT64_MAX itself is still accepted.
    EXPECT_EQ(defaultOf("int", "9223372036854775807"), OptionValue{INT64_MAX});
}

TEST(OptionTest, IntegerDefaultsOutsideInt64AreDefinitionErrors)
{
    // 9223372036854775808 is one past INT64_MAX. It is refused for uint as well as for int, and so
    // are the exponent forms.
    for (const std::string number : {"9223372036854775808", "1e19", "-1e19", "1e300"}) {
        for (const std::string type : {"int", "uint"}) {
            const std::string text = R"({"names": "n", "description": "d", "type": ")" + type +
                                     R"(", "default": )" + number + "}";
            EXPECT_THROW(OptionData{Option{text}}, std::runtime_error) << text;
        }
    }
    // An out-of-range choice fails in the JSON stage, and the inner message prints the number as
    // 1e+19.
    const std::string text =
        R"({"names": "n", "description": "d", "type": "int", "choices": [1e19]})";
    EXPECT_THAT([&] { OptionData{Option{text}}; },
                ThrowsMessage<std::runtime_error>(
                    StrEq(JsonError(text,
                                    "[kuprel] command line option ERROR: number 1e+19 is "
                                    "out of range for an integer option"))));
}

TEST(OptionTest, DefinitionErrorTexts)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string noNames = R"({"description": "d"})";
    const std::string emptyNames = R"({"names": [], "description": "d"})";
    const std::string nullNames = R"({"names": null, "description": "d"})";
    // A JSON array parses, but it is not an object, so it is reported as missing names and not as
    // a JSON error.
    const std::string arrayDoc = R"(["names", "description"])";
    const std::string noDescription = R"({"names": "x"})";
    const std::string badType = R"({"names": "x", "description": "d", "type": "Colour"})";
    // Type names are not trimmed, and the leading space survives into the message.
    const std::string blankType = R"({"names": "x", "description": "d", "type": " int"})";
    // With neither names nor a valid type, the type error wins, because the JSON stage runs before
    // the required-field checks.
    const std::string typeBeforeNames = R"({"description": "d", "type": "nope"})";
    const std::string malformed = R"({"names": "x", "description": "d",})";
    const std::string stringForInt =
        R"({"names": "x", "description": "d", "type": "int", "default": "3"})";
    // With no type the option is BOOL, so a numeric default is a JSON type error.
    const std::string numberForBool = R"({"names": "x", "description": "d", "default": 1})";
    // No default for a string option means a default of "", which is not among ["a", "b"]. The
    // message names the option by its first name, "s".
    const std::string notInChoices =
        R"({"names": ["s", "long"], "description": "d", "type": "string", "choices": ["a", "b"]})";
    // A switch defaults to false, and this message shows it as "0".
    const std::string boolNotInChoices = R"({"names": "b", "description": "d", "choices": [true]})";
    const std::string doubleNotInChoices = R"({"names": "f", "description": "d", "type":
        "float", "default": 0.125, "choices": [1.5]})";
    const std::vector<Case> cases{
        {noNames, MissingField("names", noNames)},
        {emptyNames, MissingField("names", emptyNames)},
        {nullNames, MissingField("names", nullNames)},
        {arrayDoc, MissingField("names", arrayDoc)},
        {noDescription, MissingField("description", noDescription)},
        {badType, JsonError(badType,
                            "[kuprel] command line option ERROR: could not determine "
                            "value type for \"colour\"\n")},
        {blankType, JsonError(blankType,
                              "[kuprel] command line option ERROR: could not "
                              "determine value type for \" int\"\n")},
        {typeBeforeNames, JsonError(typeBeforeNames,
                                    "[kuprel] command line option ERROR: could "
                                    "not determine value type for \"nope\"\n")},
        {notInChoices,
         "[kuprel] command line option ERROR: default value: \"\" is not among "
         "valid choices for option: s"},
        {boolNotInChoices,
         "[kuprel] command line option ERROR: default value: \"0\" is not "
         "among valid choices for option: b"},
        {doubleNotInChoices,
         "[kuprel] command line option ERROR: default value: \"0.125\" is "
         "not among valid choices for option: f"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT([&] { OptionData{Option{c.text}}; },
                    ThrowsMessage<std::runtime_error>(StrEq(c.message)))
            << c.text;
    }
    // The same definition as the first case, now checked by type: MissingOptionFieldException is
    // not wrapped into a JSON error.
    EXPECT_THROW(OptionData{Option{noNames}}, MissingOptionFieldException);

    // The JSON library's own message is the inner text of these.
    for (const auto& text : {malformed, stringForInt, numberForBool}) {
        EXPECT_THAT([&] { OptionData{Option{text}}; },
                    ThrowsMessage<std::runtime_error>(testing::StartsWith(
                        "[kuprel] command line option ERROR: cannot parse option definition:\n" +
                        text + "\nbecause of JSON error: [json.exception.")))
            << text;
    }
}

// Choices constrain only a default that exists; an INT option with none keeps its two choices
// without error.
TEST(OptionTest, ChoicesWithoutDefaultNeedNoCheck)
{
    const OptionData data{
        Option{R"({"names": "n", "description": "d", "type": "int", "choices": [1, 2]})"}};
    EXPECT_FALSE(data.defaultValue);
    EXPECT_EQ(data.choices.size(), 2u);
}

TEST(OptionTest, CarriedDefaultWinsAndIsStillChecked)
{
    const std::string text =
        R"({"names": "s", "description": "d", "type": "string", "default": "a",
            "choices": ["a", "b"]})";
    // The default passed to the Option constructor replaces the text's "a", and "b" is among the
    // choices.
    EXPECT_EQ(OptionData(Option{text, OptionValue{"b"}}).defaultValue, OptionValue{"b"});
    EXPECT_THAT(
        [&] {
            // A carried-in default is checked against the choices as well, and "c" fails.
            OptionData(Option{text, OptionValue{"c"}});
        },
        ThrowsMessage<std::runtime_error>(
            StrEq("[kuprel] command line option ERROR: default value: \"c\" is not "
                  "among valid choices for option: s")));
}

TEST(OptionTest, OptionNamesReadsOnlyNames)
{
    // Only "names" are returned; the hidden name "logLevel" is left out.
    EXPECT_EQ(internal::OptionNames(internal::BuiltInOptions::LogLevel),
              std::vector<std::string>{"log-level"});
    EXPECT_EQ(internal::OptionNames(internal::BuiltInOptions::NumThreads),
              (std::vector<std::string>{"j", "num-threads"}));
    // An empty object gives an empty list rather than an exception.
    EXPECT_TRUE(internal::OptionNames(Option{"{}"}).empty());
}

TEST(OptionTest, ToOptionDataStopsAtFirstFailure)
{
    // Two valid definitions give two results.
    EXPECT_EQ(internal::ToOptionData({Option{R"({"names":"a","description":"d"})"},
                                      Option{R"({"names":"b","description":"d"})"}})
                  .size(),
              2u);
    // The second definition has no names, so the exception escapes and no partial list is
    // returned.
    EXPECT_THROW(internal::ToOptionData({Option{R"({"names":"a","description":"d"})"},
                                         Option{R"({"description":"d"})"}}),
                 MissingOptionFieldException);
}

TEST(OptionTest, TypeNames)
{
    // Thirteen entries: two for INT, four for UINT, two each for FLOAT and BOOL, and one each for
    // STRING, FILE and DIR.
    EXPECT_EQ(OptionValueTypeNames.size(), 13u);
    EXPECT_EQ(OptionValueTypeFromString("INTEGER"), OptionValueType::INT);
    // Mixed case with an inner space matches "unsigned integer" once lower-cased.
    EXPECT_EQ(OptionValueTypeFromString("Unsigned Integer"), OptionValueType::UINT);
    EXPECT_EQ(OptionValueTypeFromString("Double"), OptionValueType::FLOAT);
    EXPECT_EQ(OptionValueTypeFromString("dir"), OptionValueType::DIR);
    EXPECT_THAT([] { OptionValueTypeFromString("Text"); },
                ThrowsMessage<std::runtime_error>(
                    StrEq("[kuprel] command line option ERROR: could not determine value type "
                          "for \"text\"\n")));
}

TEST(OptionTest, BuiltInDefinitions)
{
    struct Expected {
        const Option& option;
        std::vector<std::string> names;
        std::vector<std::string> hiddenNames;
        std::string description;
        OptionValueType type;
        OptionValue defaultValue;
        bool hidden;
    };
    using internal::BuiltInOptions;
    using T = OptionValueType;
    // Only Alarms and ExceptionPassthrough are hidden; LogFile and LogLevel each also carry one
    // hidden camel-case name.
    const std::vector<Expected> expected{
        {BuiltInOptions::Help,
         {"h", "help"},
         {},
         "Show this help and exit.",
         T::BOOL,
         false,
         false},
        {BuiltInOptions::Version,
         {"version"},
         {},
         "Show application version and exit.",
         T::BOOL,
         false,
         false},
        {BuiltInOptions::NumThreads,
         {"j", "num-threads"},
         {},
         "Number of threads to use, 0 means autodetection.",
         T::UINT,
         uint64_t{0},
         false},
        {BuiltInOptions::LogFile,
         {"log-file"},
         {"logFile"},
         "Log to a file, instead of stderr.",
         T::FILE,
         "",
         false},
        {BuiltInOptions::LogLevel,
         {"log-level"},
         {"logLevel"},
         "Set log level.",
         T::STRING,
         "WARN",
         false},
        {BuiltInOptions::Verbose,
         {"v", "verbose"},
         {},
         "Use verbose output.",
         T::BOOL,
         false,
         false},
        {BuiltInOptions::Alarms, {"alarms"}, {}, "Alarms JSON file for ZL", T::FILE, "", true},
        {BuiltInOptions::ExceptionPassthrough,
         {"allow-exceptions-passthrough"},
         {},
         "Allow exceptions to trickle down to main().",
         T::BOOL,
         false,
         true},
    };
    // Every built-in definition must read without throwing and give exactly these fields.
    for (const auto& e : expected) {
        const OptionData data{e.option};
        EXPECT_EQ(data.names, e.names);
        EXPECT_EQ(data.hiddenNames, e.hiddenNames);
        EXPECT_EQ(data.description, e.description);
        EXPECT_EQ(data.type, e.type);
        EXPECT_EQ(data.defaultValue, e.defaultValue);
        EXPECT_EQ(data.hidden, e.hidden);
    }
    // Choices are checked apart from the table above, and their order must match the definition's.
    EXPECT_EQ(OptionData{BuiltInOptions::LogLevel}.choices,
              (std::vector<OptionValue>{"TRACE", "DEBUG", "INFO", "WARN", "FATAL"}));
}
