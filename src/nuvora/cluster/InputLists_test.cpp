/*
 * Tests how guide-input and read-input arguments are read: names with a sequence ending taken as
 * themselves, list files read line by line with exact error messages, the names a list yields even
 * when it is invalid, the path checks made before a run, and the rules for off-target groups and
 * FASTA endings. Most tests write files into a TempDirectory and go through InputFiles, whose
 * Files() throws on the first bad entry while Named() does not. The named-pipe test shows that
 * InputFiles reads its list once, when it is constructed, and that Files() and Named() both use
 * that reading.
 */
#include "nuvora/cluster/InputLists.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "nuvora/cluster/testing/CapturedLog.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::Selvo;
using Nuvora::BAM::testing::ErrorOf;
using Nuvora::BAM::testing::TempDirectory;

namespace {

// Passes call to ErrorOf for std::runtime_error, so each test can compare the whole expected
// message as one string.
std::string Error(const std::function<void()>& call)
{
    return ErrorOf<std::runtime_error>(call);
}

}  // namespace

// A name with a sequence ending expands to itself even though no such file exists. Endings are
// matched by case and need no dot, so "guidesfa" and a bare "fa" pass. "guides.FASTA", a name
// ending in ".gz", the empty name and "reads.txt" all get the same message asking for a list.
TEST(InputListsTest, SequenceFileNamesExpandToThemselves)
{
    for (const std::string name : {"guides.fa", "guidesfa", "fa", "r.fastq", "r.fq", "g.fasta"}) {
        EXPECT_EQ(InputFiles{name}.Files(), std::vector<std::string>{name});
    }
    for (const std::string name : {"guides.FASTA", "reads.fq.gz", "", "reads.txt"}) {
        EXPECT_EQ(Error([&] { InputFiles{name}.Files(); }),
                  "Unsupported file extension seen, `fofn` expected: \"" + name + "\"");
    }
}

// Each list content is paired with the exact error that Files() gives for it. The error follows
// the list path and names the line, counted from 1. Quoted outside text is cut to 200 bytes
// followed by "...", and every message stays under 1024 bytes.
TEST(InputListsTest, FofnLineRules)
{
    const TempDirectory dir;
    const auto a = dir.Write("a.fastq", "");
    const auto b = dir.Write("b.fastq", "");
    const auto missing = dir.File("missing.fastq");
    // Held by the list's folder, not by the working folder the test runs in.
    dir.Write("held_by_the_list_folder.fastq", "");
    const std::string noFile = " (No such file or directory)";
    // A 4097-byte entry is refused while it is read, and only its first 200 bytes appear in the
    // quote.
    const std::string tooLong =
        "longer than 4096 bytes, more than any file path or group name: \"" +
        std::string(200, 'x') + "...\"";
    struct Case {
        std::string content;
        std::string error;  // empty: expands to a, b; else follows "in.fofn, "
    };
    // Lines may end in LF, in CR LF or with no newline. A trailing blank line is still an error. A
    // 4096-byte entry followed by CR LF loses its CR, so it passes the length limit and fails only
    // when opened. With 4097 bytes the entry is refused as too long, whether it ends in LF or CR
    // LF or runs to a megabyte.
    const std::vector<Case> table{
        {a + "\n" + b + "\n", ""},
        {a + "\n" + b, ""},
        {a + "\r\n" + b + "\r\n", ""},
        {a + "\n" + b + "\n\n", "line 3: Empty line."},
        {a + "\n\r\n" + b + "\n", "line 2: Empty line."},
        {a + "\n" + b + "\n" + "a b.fastq\n", "line 3: Unexpected whitespace: \"a b.fastq\""},
        {a + "\n" + std::string(300, 'x') + " y\n",
         "line 2: Unexpected whitespace: \"" + std::string(200, 'x') + "...\""},
        {a + "\n" + missing + "\n", "line 2: Unable to open: " + missing + noFile},
        // A path with a line break in it, listed as it stands.
        {a + "\nsam\nple.fastq\n", "line 2: Unable to open: sam" + noFile},
        // The longest entry a list may hold, quoted short.
        {std::string(4096, 'x') + "\r\n",
         "line 1: Unable to open: " + std::string(200, 'x') + "... (File name too long)"},
        {a + "\nheld_by_the_list_folder.fastq\n",
         "line 2: Unable to open: held_by_the_list_folder.fastq" + noFile +
             "; list names are taken from the working folder, not from the list's folder " +
             dir.Path().string() + ", which holds this name"},
        // An editor's byte order mark, which no message would show.
        {"\xEF\xBB\xBF" + a + "\n" + b + "\n",
         "line 1: Unable to open: \xEF\xBB\xBF" + a + noFile +
             "; the line starts with a UTF-8 byte order mark, which is read as part of the name"},
        {a + "\n" + std::string(4097, 'x') + "\n", "line 2: " + tooLong},
        {a + "\n" + std::string(4097, 'x') + "\r\n", "line 2: " + tooLong},
        {a + "\n" + std::string(1 << 20, 'x') + "\n" + b + "\n", "line 2: " + tooLong},
        // The system would read the name up to the NUL, a list reader past it.
        {a + "\n" + b + std::string(1, '\0') + "\n", "line 2: the line holds a NUL byte"},
        {a + "\n" + b + std::string(1, '\0') + std::string(5000, 'x') + "\n",
         "line 2: the line holds a NUL byte"},
    };
    const auto fofn = dir.File("in.fofn");
    for (const auto& [content, error] : table) {
        dir.Write("in.fofn", content);
        // An empty expected error means the list is valid, and it must yield exactly a and b, in
        // that order.
        if (error.empty()) {
            EXPECT_EQ(InputFiles{fofn}.Files(), (std::vector<std::string>{a, b}));
        } else {
            const std::string message = Error([&] { InputFiles{fofn}.Files(); });
            // The note shown on failure quotes at most 100 bytes of the content, because some
            // contents are a megabyte long.
            EXPECT_EQ(message, fofn + ", " + error) << content.substr(0, 100);
            // The size limit must hold even for the megabyte line and for the 5000 bytes that
            // follow a NUL.
            EXPECT_LT(message.size(), 1024u);
        }
    }
    // Neither is the name of a list quoted whole.
    std::istringstream gap{"a\n\n"};
    // A 300-byte list name is shortened the same way as an entry: its first 200 bytes, then "...".
    EXPECT_EQ(Error([&] { ReadFofnLines(gap, std::string(300, 'l')); }),
              std::string(200, 'l') + "..., line 2: Empty line.");
}

// Named() lists every file a list names, even when Files() would fail on it. Empty lines are
// skipped, blanks are kept and missing files still count. An over-long line is dropped, but the
// lines after it are kept. A name ends at its first NUL byte, so "\0b.fq" names nothing. "a.fq"
// followed by a NUL and 5000 bytes still names "a.fq", because the name is cut before its length
// counts.
TEST(InputListsTest, AListNamesEveryLineWhateverElseIsWrongWithIt)
{
    const TempDirectory dir;
    using Names = std::vector<std::string>;
    const std::vector<std::pair<std::string, Names>> table{
        {"a.fq\nb.fq\n", {"a.fq", "b.fq"}},
        {"a.fq\n\nb.fq\n\n", {"a.fq", "b.fq"}},
        {"a.fq\r\n\r\nb.fq", {"a.fq", "b.fq"}},
        {"a b.fq\nb.fq \n", {"a b.fq", "b.fq "}},
        {"missing.fq\nb.fq\n", {"missing.fq", "b.fq"}},
        // No path is longer than a line may be; the lines after it count.
        {"a.fq\n" + std::string(1 << 20, 'x') + "\nb.fq\n", {"a.fq", "b.fq"}},
        // A name is what the system reads of it: up to a NUL byte.
        {std::string{"a.fq"} + '\0' + ".x\n" + '\0' + "b.fq\nb.fq\n", {"a.fq", "b.fq"}},
        {"a.fq" + std::string(1, '\0') + std::string(5000, 'x') + "\nb.fq\n", {"a.fq", "b.fq"}},
    };
    const auto fofn = dir.File("in.fofn");
    for (const auto& [content, names] : table) {
        dir.Write("in.fofn", content);
        EXPECT_EQ(InputFiles{fofn}.Named(), names) << content.substr(0, 40);
    }
    // A name that is no list is itself, or nothing; so is a list that cannot be read.
    EXPECT_EQ(InputFiles{"guides.fa"}.Named(), Names{"guides.fa"});
    // "reads.txt" is neither a sequence name nor a list, so it names nothing instead of throwing.
    EXPECT_TRUE(InputFiles{"reads.txt"}.Named().empty());
    EXPECT_TRUE(InputFiles{dir.File("missing.fofn")}.Named().empty());
    std::filesystem::create_directory(dir.File("folder.fofn"));
    // A folder named like a list cannot be read as one, so it names nothing.
    EXPECT_TRUE(InputFiles{dir.File("folder.fofn")}.Named().empty());
}

// mkfifo turns reads.fofn into a named pipe. The writer cannot open it until InputFiles opens it
// for reading, so the join can finish only after construction has read the list.
TEST(InputListsTest, AListIsReadOnceSoANamedPipeServesAsOne)
{
    const TempDirectory dir;
    const std::vector<std::string> files{dir.Write("a.fastq", ""), dir.Write("b.fastq", "")};
    const std::string fifo = dir.File("reads.fofn");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The pipe is written once: a second opening would wait for a writer.
    std::thread writer{[&] { std::ofstream{fifo} << files[0] << "\n" << files[1] << "\n"; }};
    const InputFiles input{fifo};
    // Joined only after construction, because the writer's open blocks until a reader opens the
    // pipe.
    writer.join();
    EXPECT_EQ(input.Argument(), fifo);
    EXPECT_EQ(input.Named(), files);
    EXPECT_EQ(input.Files(), files);
}

// A tab stays inside its entry and entries keep their file order. A last line without a newline
// still counts. An empty list file gives no files, while a missing list and an empty path each
// fail with their own message.
TEST(InputListsTest, ListsKeepTabsAndOrderAndMayBeEmpty)
{
    std::istringstream in{"z\tq\nb\na"};
    EXPECT_EQ(ReadFofnLines(in), (std::vector<std::string>{"z\tq", "b", "a"}));
    std::istringstream gap{"a\n\n"};
    EXPECT_EQ(Error([&] { ReadFofnLines(gap); }), "line 2: Empty line.");
    const TempDirectory dir;
    EXPECT_TRUE(InputFiles{dir.Write("empty.fofn", "")}.Files().empty());
    const auto missing = dir.File("missing.fofn");
    EXPECT_EQ(Error([&] { InputFiles{missing}.Files(); }), "Cannot open file: \"" + missing + "\"");
    EXPECT_EQ(Error([] { ReadFileList(""); }), "No file provided.");
}

// A folder fails both when it is the list itself and when it is a listed entry. Only the listed
// folder's message carries the list name and the line.
TEST(InputListsTest, DirectoriesAreNoLists)
{
    const TempDirectory dir;
    const auto folder = dir.File("reads.fofn");
    std::filesystem::create_directories(folder);
    EXPECT_EQ(Error([&] { InputFiles{folder}.Files(); }),
              "Cannot open file: \"" + folder + "\" is a directory.");
    const auto listed = dir.File("x.fastq");
    std::filesystem::create_directories(listed);
    const auto fofn = dir.Write("in.fofn", listed + "\n");
    EXPECT_EQ(Error([&] { InputFiles{fofn}.Files(); }),
              fofn + ", line 1: Unable to open: " + listed + " is a directory.");
}

// CheckInputFiles refuses paths that the read table could not hold. A tab or line break is shown
// escaped as \t or \n inside the quotes. A tab that the list reader accepts is still refused here,
// with the list and line placed before the message.
TEST(InputListsTest, InputPathsTheReadTableCouldNotHoldAreRefused)
{
    const TempDirectory dir;
    const std::string rule =
        "; input file paths may hold no blank, tab or line break (the read information table "
        "separates its fields with blanks).";
    struct Case {
        std::string path, kind, error;
    };
    const std::vector<Case> table{
        {dir.Write("my reads.fastq", ""), "Read",
         "Read file path contains a blank: \"" + dir.File("my reads.fastq") + "\"" + rule},
        {dir.Write("my\treads.fastq", ""), "Read",
         "Read file path contains a tab: \"" + dir.File("my\\treads.fastq") + "\"" + rule},
        {dir.Write("my\nreads.fastq", ""), "Read",
         "Read file path contains a line break: \"" + dir.File("my\\nreads.fastq") + "\"" + rule},
        {dir.Write("my guides.fasta", ""), "Guide",
         "Guide file path contains a blank: \"" + dir.File("my guides.fasta") + "\"" + rule},
        // A list may hold a tab, not a blank.
        {dir.Write("tab.fofn", dir.File("my\treads.fastq") + "\n"), "Read",
         dir.File("tab.fofn") + ", line 1: Read file path contains a tab: \"" +
             dir.File("my\\treads.fastq") + "\"" + rule},
    };
    for (const auto& [path, kind, error] : table)
        EXPECT_EQ(Error([&] { CheckInputFiles(InputFiles{path}, kind); }), error);
}

// Only the empty list causes a warning; the plain sequence file checked after it adds none, so
// exactly one WARN message is expected.
TEST(InputListsTest, AnEmptyListIsNamedInAWarningAndAccepted)
{
    const TempDirectory dir;
    const auto empty = dir.Write("reads.fofn", "");
    Nuvora::Selvo::testing::CapturedLog log{Nuvora::Logging::LogLevel::WARN};
    CheckInputFiles(InputFiles{empty}, "Read");
    CheckInputFiles(InputFiles{dir.Write("r.fastq", "")}, "Read");
    EXPECT_EQ(log.Messages("WARN", "KivRunner"),
              std::vector<std::string>{"Read input list \"" + empty + "\" lists no file."});
}

// An empty option reads nothing and opens no file. A repeated group name appears once in the set,
// and a CR before the LF is dropped. A missing file fails in the same way as a missing list.
TEST(InputListsTest, OffTargetGroups)
{
    EXPECT_TRUE(ReadOffTargetGroups("").empty());
    const TempDirectory dir;
    EXPECT_EQ(ReadOffTargetGroups(dir.Write("groups.txt", "locusA\nlocusB\nlocusA\n")),
              (std::unordered_set<std::string>{"locusA", "locusB"}));
    EXPECT_EQ(ReadOffTargetGroups(dir.Write("crlf.txt", "locusA\r\nlocusB\r\n")),
              (std::unordered_set<std::string>{"locusA", "locusB"}));
    const auto missing = dir.File("nope.txt");
    EXPECT_EQ(Error([&] { ReadOffTargetGroups(missing); }),
              "Cannot open file: \"" + missing + "\"");
}

// Only a lower-case "fa" or "fasta" at the very end counts. So "xfa" is FASTA, while "x.fa.gz",
// "x.FA" and "x.fastq" are not.
TEST(HasFastaEndingTest, SuffixRule)
{
    for (const std::string name : {"x.fa", "xfa", "fa", "g.fasta"})
        EXPECT_TRUE(HasFastaEnding(name));
    for (const std::string name : {"x.FA", "x.fa.gz", "x.fastq", "", "a"}) {
        EXPECT_FALSE(HasFastaEnding(name)) << name;
    }
}
