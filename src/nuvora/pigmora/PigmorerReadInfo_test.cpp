/*
 * Tests loadReadInfo on texts written to one file in a temporary folder, checking either the map
 * it returns or the exact message it throws. Line builds valid lines, Load writes and loads a
 * text, LoadError turns a throw into its message ("" when none), and WithCrLf rewrites line ends.
 * The tests cover what is kept of each line, the editor bytes that are dropped, every line and
 * file error, the length bound, and files that cannot be read.
 */
#include "nuvora/pigmora/PigmorerReadInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "nuvora/cluster/ClusterOutput.h"
#include "nuvora/pigmora/PigmorerSettings.h"
#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::Selvo;
using Nuvora::BAM::testing::TempDirectory;

namespace {

/// A line as "tovra cluster" writes it, so that a change of its layout shows
/// here.
std::string Line(const std::string& name, const std::string& guide, int32_t cluster)
{
    // Only name, guide and cluster vary between calls; the other fields are fixed, so lines differ
    // only in the columns the loader keeps.
    ReadInfo read;
    read.name = name;
    read.guide = guide;
    read.secondGuide = "NA";
    read.readFile = "dir/s1.fastq";
    read.label = "011";
    read.cluster = cluster;
    return ReadInfoLine(read, 3, 0.0);
}

PigmorerReadInfoMap Load(const TempDirectory& dir, const std::string& text)
{
    PigmorerSettings settings;
    // Every call writes the same file name, so expected messages can name
    // dir.File("read_info.txt").
    settings.readInfoFile = dir.Write("read_info.txt", text);
    return loadReadInfo(settings);
}

/// The message of what loading the text throws, or "" when it does not.
std::string LoadError(const TempDirectory& dir, const std::string& text)
{
    try {
        Load(dir, text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

/// The text with every line end written as CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string crlf;
    // Each "\n" becomes "\r\n", so every terminated line ends in the carriage return that the
    // loader strips.
    for (const char c : text) crlf += c == '\n' ? std::string{"\r\n"} : std::string{c};
    return crlf;
}

}  // namespace

TEST(PigmorerReadInfoTest, KeepsNameGuideAndClusterOfEveryLine)
{
    const TempDirectory dir;
    // Clusters 0, 13, -5 and INT_MIN cover zero, both signs and the lowest 32-bit value; the two
    // trailing line ends make empty last lines, which are ignored rather than counted.
    const auto map =
        Load(dir, Line("m1/1/ccs", "locus1", 0) + Line("m1/2/ccs", "locus2", 13) +
                      Line("m1/3/ccs", "locus2", -5) + Line("m1/4/ccs", "g", INT_MIN) + "\n\n");
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map.at("m1/1/ccs"), (PigmorerReadInfo{"locus1", "0", 0}));
    EXPECT_EQ(map.at("m1/2/ccs"), (PigmorerReadInfo{"locus2", "13", 13}));
    EXPECT_EQ(map.at("m1/3/ccs"), (PigmorerReadInfo{"locus2", "-5", -5}));
    EXPECT_EQ(map.at("m1/4/ccs"), (PigmorerReadInfo{"g", "-2147483648", INT_MIN}));
}

TEST(PigmorerReadInfoTest, LineEndsAndByteOrderMarkOfEditorsAreDropped)
{
    const TempDirectory dir;
    const std::string clean = Line("m1/1/ccs", "locus1", 0) + Line("m1/2/ccs", "locus2", 1) + "\n";
    const PigmorerReadInfoMap expected = Load(dir, clean);
    ASSERT_EQ(expected.size(), 2u);
    const std::string bom = "\xEF\xBB\xBF";
    // CR LF endings, a leading byte-order mark, and both; the failing variant is printed.
    for (const std::string& text : {WithCrLf(clean), bom + clean, bom + WithCrLf(clean)})
        EXPECT_EQ(Load(dir, text), expected) << text;
}

TEST(PigmorerReadInfoTest, ErrorsNameTheFileTheLineOrTheRead)
{
    const TempDirectory dir;
    const std::string file = dir.File("read_info.txt");
    const std::string good = Line("r1", "g", 1);
    // The first eight fields, ending in a blank, so each row below supplies fields nine onward,
    // starting with the cluster.
    const std::string twelve = "r2 g + NA 1 f:1/s:0/sum:1 s.fastq 01 ";
    const std::vector<std::pair<std::string, std::string>> table{
        {good + "\n" + Line("r2", "g", 2), "Empty line 2 in read info file: \"" + file + "\""},
        {"\n\n" + good, "Empty line 1 in read info file: \"" + file + "\""},
        {good + Line("r2", "g", 2) + Line("r1", "h", 3),
         "Duplicate read : \"r1\" in read info file: \"" + file + "\", line 3"},
        // Two blanks in a row: an empty field rather than shifted fields.
        {good + "r2  g + NA 1 f:1/s:0/sum:1 s.fastq 01 2 1.0 3\n",
         file + ", line 2: field 2 is empty (fields are separated by one blank): \"r2  g + NA 1 "
                "f:1/s:0/sum:1 s.fastq 01 2 1.0 3\""},
        {good + twelve + "2 1.0 3  \n",
         file + ", line 2: field 12 is empty (fields are separated by one blank): \"" + twelve +
             "2 1.0 3  \""},
        {good + twelve + "x1 1.0 3 0.0\n",
         file + ", line 2: the cluster \"x1\" is not a 32-bit integer"},
        {good + twelve + "3abc 1.0 3 0.0\n",
         file + ", line 2: the cluster \"3abc\" is not a 32-bit integer"},
        {good + twelve + "2147483648 1.0 3 0.0\n",
         file + ", line 2: the cluster \"2147483648\" is not a 32-bit integer"},
        {good + twelve + "+2 1.0 3 0.0\n",
         file + ", line 2: the cluster \"+2\" is not a 32-bit integer"},
        {good + "short line of eight fields a b c\n",
         file + ", line 2: Too few columns: \"short line of eight fields a b c\""},
        {good + twelve + "2 1.0 3 0.0 extra\n",
         file + ", line 2: Too many columns: \"" + twelve + "2 1.0 3 0.0 extra\""},
        // The byte-order mark does not shift the line count.
        {"\xEF\xBB\xBFr1 g\r\n", file + ", line 1: Too few columns: \"r1 g\""}};
    for (const auto& [text, message] : table) EXPECT_EQ(LoadError(dir, text), message) << text;
}

TEST(PigmorerReadInfoTest, HugeLinesAreQuotedShortAndTooLongOnesAreNotSplit)
{
    const TempDirectory dir;
    const std::string file = dir.File("read_info.txt");
    // Twelve fields of 4096 bytes: the longest line "tovra cluster" can write.
    std::string longest;
    // Field index 8, the cluster, is 4096 zeros so that it parses as 0; the other fields are
    // different letters.
    for (int i = 0; i < 12; ++i)
        longest += (i == 0 ? "" : " ") + std::string(4096, i == 8 ? '0' : 'a' + i);
    // 12 × 4096 bytes plus 11 blanks = 49163, which must be the loader's limit for the next two
    // loads to pass, with or without a final line end.
    ASSERT_EQ(longest.size(), 49163u);
    EXPECT_EQ(Load(dir, longest + "\n").size(), 1u);
    EXPECT_EQ(Load(dir, longest).size(), 1u);

    const std::string megabyte(1 << 20, 'x');
    const std::string longer = longest + "0";
    // Thirteen fields with a 300-byte name: short enough to be split, so it fails the column
    // count, and its quote is cut to 200 bytes too.
    const std::string thirteen = std::string(300, 'n') + " g + NA 1 f s.fastq 01 2 1.0 3 0.0 x";
    const std::vector<std::pair<std::string, std::string>> table{
        {megabyte, file +
                       ", line 1: longer than 49163 bytes, more than any line \"tovra "
                       "cluster\" writes: \"" +
                       std::string(200, 'x') + "...\""},
        {Line("r1", "g", 1) + longer + "\n",
         file +
             ", line 2: longer than 49163 bytes, more than any line \"tovra cluster\" "
             "writes: \"" +
             longest.substr(0, 200) + "...\""},
        {thirteen, file + ", line 1: Too many columns: \"" + std::string(200, 'n') + "...\""},
    };
    for (const auto& [text, message] : table) {
        const std::string error = LoadError(dir, text);
        EXPECT_EQ(error, message);
        EXPECT_LT(error.size(), 400u);
    }
}

TEST(PigmorerReadInfoTest, AFileThatCannotBeReadIsAnErrorNotAnEmptyTable)
{
    const TempDirectory dir;
    const std::string missing = dir.File("missing.txt");
    // The test's folder itself, which opens as a file stream but cannot be read.
    const std::string folder = dir.Path().string();
    // Each file message carries the system's reason from errno: for the missing file the failed
    // open, for the folder the failed read.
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
