/*
 * Checks how a positional argument's JSON definition becomes PositionalArgumentData. It covers the
 * defaults for type and required, and the exact texts thrown for a missing or empty name or
 * description and for an unknown type. Where the JSON reader itself fails (a field of the wrong
 * JSON kind, or text that is not JSON), only the fixed prefix of the message is matched.
 */
#include "cli2/PositionalArgument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Nuvora::CLI_v2;
using internal::PositionalArgumentData;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(PositionalArgumentTest, Defaults)
{
    const PositionalArgumentData data{
        PositionalArgument{R"({"name": "prefix", "description": "Output prefix."})"}};
    EXPECT_EQ(data.name, "prefix");
    EXPECT_EQ(data.description, "Output prefix.");
    EXPECT_TRUE(data.required);
    EXPECT_EQ(data.type, OptionValueType::STRING);

    // The type text is matched after lowercasing, so "FILE" is accepted here, and "Word" below is
    // reported as "word".
    const PositionalArgumentData file{PositionalArgument{
        R"({"name": "bam", "description": "d", "type": "FILE", "required": false})"}};
    EXPECT_FALSE(file.required);
    EXPECT_EQ(file.type, OptionValueType::FILE);
}

TEST(PositionalArgumentTest, DefinitionErrorTexts)
{
    // Builds the exact message for a missing or empty field: the quoted field name, then the
    // definition text on its own line, then a trailing newline.
    auto missing = [](const std::string& field, const std::string& text) {
        return "[kuprel] command line argument ERROR: required field: \"" + field +
               "\" is missing or empty in positional argument definition:\n" + text + "\n";
    };
    const std::string noName = R"({"description": "d"})";
    // An empty name counts as missing, so it gets the same message as no name at all.
    const std::string emptyName = R"({"name": "", "description": "d"})";
    const std::string noDescription = R"({"name": "n"})";
    // An unknown type is reported as a definition parse failure that wraps the option-type error;
    // the message ends in two newlines.
    const std::string badType = R"({"name": "n", "description": "d", "type": "Word"})";
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {noName, missing("name", noName)},
             {emptyName, missing("name", emptyName)},
             {noDescription, missing("description", noDescription)},
             {badType, "[kuprel] command line argument ERROR: cannot parse definition:\n" +
                           badType +
                           "\nwith JSON error: [kuprel] command line option ERROR: could not "
                           "determine value type for \"word\"\n\n"},
         }) {
        EXPECT_THAT([&] { PositionalArgumentData{PositionalArgument{text}}; },
                    ThrowsMessage<std::runtime_error>(StrEq(message)))
            << text;
    }
    // The missing-field case also has its own exception type, so a caller can tell it apart from a
    // JSON failure.
    EXPECT_THROW(PositionalArgumentData{PositionalArgument{noName}}, MissingPosArgFieldException);

    const std::string prefix = "[kuprel] command line argument ERROR: cannot parse definition:\n";
    // An array description, a string "required" and cut-off JSON all fail inside the JSON reader;
    // only the wrapping text before its message is fixed.
    for (const std::string text :
         {R"({"name": "n", "description": ["a", "b"]})",
          R"({"name": "n", "description": "d", "required": "yes"})", R"({"name": )"}) {
        EXPECT_THAT([&] { PositionalArgumentData{PositionalArgument{text}}; },
                    ThrowsMessage<std::runtime_error>(
                        testing::StartsWith(prefix + text + "\nwith JSON error: [json.exception.")))
            << text;
    }
}
