/*
 * Tests how input names are expanded. A sequence file name expands to itself; a FOFN expands to
 * its lines, with exact error texts for unsupported names, bad lines and files that cannot be
 * opened. The tests also cover off-target group lists and the FASTA suffix rule. Each fixture test
 * runs in its own scratch directory, so FOFN entries can be bare file names.
 */
#include "nuvora/InputLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Nuvora::Selvo;
namespace fs = std::filesystem;

namespace {

/// A scratch directory that is the current directory for one test, so that
/// list entries can be plain relative names.
class InputListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name are both part of the directory name, so concurrent runs
        // and separate tests never share a scratch directory.
        dir_ = fs::temp_directory_path() /
               ("input_lists_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        previous_ = fs::current_path();
        // Relative names inside a FOFN are resolved against the current directory, which is why
        // the test moves into the scratch directory.
        fs::current_path(dir_);
    }
    void TearDown() override
    {
        // The previous directory is restored before the scratch directory is deleted, so later
        // tests do not start inside a removed directory.
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    static void Write(const std::string& name, const std::string& content)
    {
        // Binary mode writes "\r\n" exactly as given, which the CRLF case depends on.
        std::ofstream{name, std::ios::binary} << content;
    }

    fs::path dir_;
    fs::path previous_;
};

// Returns the runtime_error message, or "<no error>" when nothing is thrown, so a missing throw
// shows up as a readable mismatch. Other exception types pass through.
std::string ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

TEST_F(InputListsTest, SequenceFileNamesExpandToThemselves)
{
    // The suffix match needs no dot: "guidesfa" and even "fa" count as FASTA names.
    for (const std::string name : {"guides.fa", "guidesfa", "fa", "r.fastq", "r.fq", "g.fasta"}) {
        EXPECT_EQ(ExpandInputFiles(name), std::vector<std::string>{name});
    }
    // Upper-case endings, gzip endings, the empty name and other extensions are all rejected with
    // the same message.
    for (const std::string name : {"guides.FASTA", "reads.fq.gz", "", "reads.txt"}) {
        EXPECT_EQ(ErrorOf([&] { ExpandInputFiles(name); }),
                  "Unsupported file extension seen, `fofn` expected: \"" + name + "\"");
    }
}

TEST_F(InputListsTest, FofnLineRules)
{
    Write("a.fastq", "");
    Write("b.fastq", "");
    struct Case {
        std::string content;
        std::string error;  // empty: expands to a.fastq, b.fastq
    };
    // A final newline is optional, but an empty line anywhere is an error, including one at the
    // end. A space inside a line is an error. A carriage return stays part of the name, so a CRLF
    // list fails at open time. Every entry must be openable while the list is expanded.
    const std::vector<Case> table{
        {"a.fastq\nb.fastq\n", ""},
        {"a.fastq\nb.fastq", ""},
        {"a.fastq\n\nb.fastq\n", "Empty line."},
        {"a.fastq\nb.fastq\n\n", "Empty line."},
        {"a b.fastq\n", "Unexpected whitespace: \"a b.fastq\""},
        {"a.fastq\r\n", "Unable to open: a.fastq\r"},
        {"a.fastq\nmissing.fastq\n", "Unable to open: missing.fastq"},
    };
    for (const auto& [content, error] : table) {
        Write("in.fofn", content);
        if (error.empty()) {
            EXPECT_EQ(ExpandInputFiles("in.fofn"),
                      (std::vector<std::string>{"a.fastq", "b.fastq"}));
        } else {
            EXPECT_EQ(ErrorOf([] { ExpandInputFiles("in.fofn"); }), error) << content;
        }
    }
}

TEST_F(InputListsTest, ListsKeepTabsAndOrderAndMayBeEmpty)
{
    // ReadFofnLines keeps tabs inside a line and keeps the file's order, including a last line
    // without a newline.
    std::istringstream in{"z\tq\nb\na"};
    EXPECT_EQ(ReadFofnLines(in), (std::vector<std::string>{"z\tq", "b", "a"}));
    Write("empty.fofn", "");
    // An empty FOFN yields no files rather than an error.
    EXPECT_TRUE(ExpandInputFiles("empty.fofn").empty());
    EXPECT_EQ(ErrorOf([] { ExpandInputFiles("missing.fofn"); }),
              "Cannot open file: \"missing.fofn\"");
    EXPECT_EQ(ErrorOf([] { ReadFileList(""); }), "No file provided.");
}

TEST_F(InputListsTest, OffTargetGroups)
{
    // An empty path means no groups, and no file is read.
    EXPECT_TRUE(ReadOffTargetGroups("").empty());
    // Repeated group names collapse into one set entry.
    Write("groups.txt", "locusA\nlocusB\nlocusA\n");
    EXPECT_EQ(ReadOffTargetGroups("groups.txt"),
              (std::unordered_set<std::string>{"locusA", "locusB"}));
    EXPECT_EQ(ErrorOf([] { ReadOffTargetGroups("nope.txt"); }), "Cannot open file: \"nope.txt\"");
}

TEST(HasFastaEndingTest, SuffixRule)
{
    for (const std::string name : {"x.fa", "xfa", "fa", "g.fasta"})
        EXPECT_TRUE(HasFastaEnding(name));
    // Besides a wrong ending, the match is case-sensitive and requires the suffix to come last.
    for (const std::string name : {"x.FA", "x.fa.gz", "x.fastq", "", "a"}) {
        EXPECT_FALSE(HasFastaEnding(name)) << name;
    }
}
