#include "nuvora/pigmora/PigmorerReadInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "nuvora/cluster/testing/CapturedLog.h"
#include "nuvora/pigmora/PigmorerSettings.h"
#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::Selvo;
using Nuvora::BAM::testing::TempDirectory;

namespace {

/// A line as "tovra cluster" writes it: the name, guide and cluster where
/// the loader looks.
std::string Line(const std::string& name, const std::string& guide, const std::string& cluster)
{
    return name + " " + guide + " + second 0.9 f:10/s:1/sum:11 s1.fastq " + "label " + cluster +
           " 0.99 2 0.000000\n";
}

PigmorerReadInfoMap Load(const TempDirectory& dir, const std::string& text)
{
    PigmorerSettings settings;
    settings.readInfoFile = dir.Write("read_info.txt", text);
    return loadReadInfo(settings);
}

/// The message of what loading the text throws, or "" when it does not.
template <typename Exception>
std::string LoadError(const TempDirectory& dir, const std::string& text)
{
    try {
        Load(dir, text);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(PigmorerReadInfoTest, KeepsNameGuideAndClusterOfEveryLine)
{
    const TempDirectory dir;
    Nuvora::Selvo::testing::CapturedLog log{Nuvora::Logging::LogLevel::WARN};
    const auto map =
        Load(dir, Line("m1/1/ccs", "locus1", "0") + Line("m1/2/ccs", "locus2", "3abc") +
                      Line("m1/3/ccs", "locus2", "-5") + "short line of eight fields a b c\n" +
                      "m1/4/ccs  locus1 + x 0.9 f s 5 7 0.1 2 0\n" + Line("m1/5/ccs", "g", "12") +
                      "\n\n");
    ASSERT_EQ(map.size(), 5u);
    EXPECT_EQ(map.at("m1/1/ccs").guide, "locus1");
    EXPECT_EQ(map.at("m1/1/ccs").clusterNumber, 0);
    // The cluster field stands as written; its number is read as far as it goes.
    EXPECT_EQ(map.at("m1/2/ccs").cluster, "3abc");
    EXPECT_EQ(map.at("m1/2/ccs").clusterNumber, 3);
    EXPECT_EQ(map.at("m1/3/ccs").clusterNumber, -5);
    // Two blanks in a row make an empty field, which shifts the others.
    EXPECT_EQ(map.at("m1/4/ccs").guide, "");
    EXPECT_EQ(map.at("m1/4/ccs").cluster, "5");
    EXPECT_EQ(map.at("m1/5/ccs").clusterNumber, 12);
    EXPECT_EQ(log.Messages("WARN", "loadReadInfo"),
              std::vector<std::string>{"Too few columns: \"short line of eight fields a b c\""});
}

TEST(PigmorerReadInfoTest, ErrorsNameTheFileTheLineOrTheRead)
{
    const TempDirectory dir;
    const std::string file = dir.File("read_info.txt");
    const std::vector<std::pair<std::string, std::string>> table{
        {Line("r1", "g", "1") + "\n" + Line("r2", "g", "2"),
         "Empty line 2 in read info file: \"" + file + "\""},
        {"\n\n" + Line("r1", "g", "1"), "Empty line 1 in read info file: \"" + file + "\""},
        {Line("r1", "g", "1") + Line("r2", "g", "2") + Line("r1", "h", "3"),
         "Duplicate read : \"r1\""}};
    for (const auto& [text, message] : table)
        EXPECT_EQ(LoadError<std::runtime_error>(dir, text), message) << text;

    EXPECT_EQ(LoadError<std::invalid_argument>(dir, Line("r1", "g", "x1")), "stoi");
    EXPECT_EQ(LoadError<std::out_of_range>(dir, Line("r1", "g", "2147483648")), "stoi");
    EXPECT_EQ(Load(dir, Line("r1", "g", "-2147483648")).at("r1").clusterNumber, INT32_MIN);
}

TEST(PigmorerReadInfoTest, AFileThatCannotBeReadIsAnErrorNotAnEmptyTable)
{
    const TempDirectory dir;
    const std::string missing = dir.File("missing.txt");
    const std::string folder = dir.Path().string();
    const std::vector<std::pair<std::string, std::string>> table{
        {"", "Empty input read info filename."},
        {missing, "Cannot open read info file: \"" + missing + "\" (No such file or directory)"},
        {folder, "Cannot read read info file: \"" + folder + "\" (Is a directory)"}};
    for (const auto& [filename, message] : table) {
        PigmorerSettings settings;
        settings.readInfoFile = filename;
        try {
            loadReadInfo(settings);
            ADD_FAILURE() << "no error for " << filename;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    // An empty file is a table without reads.
    EXPECT_TRUE(Load(dir, "").empty());
}
