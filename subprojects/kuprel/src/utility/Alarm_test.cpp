/*
 * Checks Alarm and AlarmException: the defaults and version-4 id of the two-argument constructor,
 * fresh ids kept by copies, and chained setters. It also checks the exact JSON layout without
 * info, escaping and UTF-8 handling, file writes that truncate or silently skip, and distinct ids
 * from first alarms on several threads. AlarmsText captures WriteAlarms through a string stream.
 * ReadFile reads a file back so that the file forms can be compared with the stream forms.
 */
#include "utility/Alarm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <stdlib.h>

#include "utility/AlarmException.h"

using namespace Nuvora::Utility;

namespace {

std::string AlarmsText(const std::vector<Alarm>& alarms)
{
    std::ostringstream out;
    Alarm::WriteAlarms(out, alarms);
    return out.str();
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in{path};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(AlarmTest, NameAndMessageFormHasDefaultsAndVersion4Id)
{
    const Alarm alarm{"tovra cluster", "boom"};
    EXPECT_EQ(alarm.Name(), "tovra cluster");
    EXPECT_EQ(alarm.Message(), "boom");
    EXPECT_EQ(alarm.Severity(), "ERROR");
    EXPECT_EQ(alarm.Info(), "");
    EXPECT_EQ(alarm.Exception(), "");
    EXPECT_EQ(alarm.Owner(), "");
    // Lowercase hex as boost's to_string writes it. The third group starts with the version digit
    // 4 and the fourth with one of 8, 9, a or b.
    const std::regex uuid4{"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"};
    EXPECT_TRUE(std::regex_match(alarm.Id(), uuid4)) << alarm.Id();
}

TEST(AlarmTest, IdsAreFreshButCopiesKeepThem)
{
    const Alarm first{"a", "m"};
    const Alarm second{"a", "m"};
    const Alarm copy = first;
    // Two alarms made one after the other get different ids, and a copy shares its source's id.
    EXPECT_NE(first.Id(), second.Id());
    EXPECT_EQ(copy.Id(), first.Id());
}

TEST(AlarmTest, SettersChainAndReplaceFields)
{
    Alarm alarm{"a", "m"};
    // Each setter returns the alarm, so the calls chain. Info is stored even though it is never
    // written.
    alarm.Owner("lab").Severity("FATAL").Id("fixed").Info("kept");
    EXPECT_EQ(alarm.Owner(), "lab");
    EXPECT_EQ(alarm.Severity(), "FATAL");
    EXPECT_EQ(alarm.Id(), "fixed");
    EXPECT_EQ(alarm.Info(), "kept");
}

TEST(AlarmTest, OneAlarmGivesTheTenLineLayoutWithoutInfo)
{
    Alarm alarm{"tovra pigmora", "line\nbreak \"q\"", "FATAL", "secret info", "std::exception"};
    alarm.Id("0f0e0d0c-0b0a-4908-8706-050403020100");
    // The members are in alphabetical order, as nlohmann::json's default std::map object keeps
    // them. There is no "info" even though one was given.
    const std::vector<std::string> members{"\"exception\": \"std::exception\",",
                                           "\"id\": \"0f0e0d0c-0b0a-4908-8706-050403020100\",",
                                           "\"message\": \"line\\nbreak \\\"q\\\"\",",
                                           "\"name\": \"tovra pigmora\",",
                                           "\"owner\": \"\",",
                                           "\"severity\": \"FATAL\""};
    // Each member is indented four blanks beyond its object. Inside the array the whole object
    // moves in four more, matching dump(4).
    auto object = [&members](const std::string& indent) {
        std::string text = indent + "{\n";
        for (const auto& member : members) text += indent + "    " + member + "\n";
        return text + indent + "}";
    };
    // The text ends at "]" with no final line feed.
    EXPECT_EQ(AlarmsText({alarm}), "[\n" + object("    ") + "\n]");

    std::ostringstream single;
    single << alarm;
    EXPECT_EQ(single.str(), object(""));
}

TEST(AlarmTest, ListsAndCharacterHandling)
{
    // An empty vector dumps as "[]", with no inner line.
    EXPECT_EQ(AlarmsText({}), "[]");

    Alarm first{"a", "\x01 caf\xc3\xa9"};
    Alarm second{"b", "m"};
    const std::string two = AlarmsText({first.Id("1"), second.Id("2")});
    // This is the separator between two objects in the array.
    EXPECT_NE(two.find("    },\n    {\n"), std::string::npos) << two;
    EXPECT_NE(two.find("\"message\": \"\\u0001 caf\xc3\xa9\""), std::string::npos) << two;
    EXPECT_EQ(two.back(), ']');
}

TEST(AlarmTest, InvalidUtf8FailsBeforeWriting)
{
    // \xff is not valid UTF-8, so the strict handler throws type_error 316.
    const Alarm alarm{"a", "bad \xff byte"};
    std::ostringstream out;
    try {
        Alarm::WriteAlarms(out, {alarm});
        FAIL() << "no error";
    } catch (const nlohmann::json::type_error& e) {
        EXPECT_EQ(e.id, 316);
    }
    // The text is built before anything reaches the stream, so the stream stays empty.
    EXPECT_EQ(out.str(), "");
}

TEST(AlarmTest, FileFormsWriteOrSilentlySkip)
{
    // mkdtemp replaces the XXXXXX and creates a fresh directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "alarm_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir{pattern};
    const auto file = dir / "alarms.json";
    {
        std::ofstream old{file};
        // The old content is longer than the new, so any bytes left after the write would break
        // the equality below.
        old << "old content that is longer than the new one............................"
               "..................................................................";
    }
    const Alarm alarm{"a", "m"};
    Alarm::WriteAlarms(file.string(), {alarm});
    EXPECT_EQ(ReadFile(file), AlarmsText({alarm}));
    alarm.Print((dir / "one.json").string());
    std::ostringstream single;
    alarm.Print(single);
    EXPECT_EQ(ReadFile(dir / "one.json"), single.str());

    const auto missing = dir / "missing" / "alarms.json";
    // The parent directory does not exist, so the stream fails to open. Nothing is thrown and no
    // directory is created.
    EXPECT_NO_THROW(Alarm::WriteAlarms(missing.string(), {alarm}));
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    std::filesystem::remove_all(dir);
}

TEST(AlarmTest, FirstAlarmsOnSeveralThreadsGetDistinctIds)
{
    std::vector<std::string> ids(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Each thread makes its alarm at the same time, so the shared generator may be set up
        // during the race.
        threads.emplace_back([&ids, i] { ids[i] = Alarm{"a", "m"}.Id(); });
    }
    for (auto& thread : threads) thread.join();
    std::sort(ids.begin(), ids.end());
    // After sorting, unique returns end only when no two ids are equal.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

TEST(AlarmExceptionTest, KeepsItsEightFields)
{
    try {
        // The thrown object is caught by reference, and its c_str texts stay valid inside the
        // handler.
        throw AlarmException{"file.cpp", "Fn", 42, "tool", "msg", "FATAL", "info", "kind"};
    } catch (const AlarmException& e) {
        EXPECT_STREQ(e.SourceFilename(), "file.cpp");
        EXPECT_STREQ(e.FunctionName(), "Fn");
        EXPECT_EQ(e.LineNumber(), 42);
        EXPECT_STREQ(e.Name(), "tool");
        EXPECT_STREQ(e.Message(), "msg");
        EXPECT_STREQ(e.Severity(), "FATAL");
        EXPECT_STREQ(e.Info(), "info");
        EXPECT_STREQ(e.Exception(), "kind");
    }
}
