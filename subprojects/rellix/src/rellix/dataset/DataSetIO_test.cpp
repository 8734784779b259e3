/*
 * Exercises DataSetIO loading and saving end to end in temporary directories. It covers which
 * loader each extension selects, the exact texts of load failures, and how FOFN entries resolve
 * against their own directory. Nested FOFNs are flattened so every listed file becomes one
 * sub-dataset of the first, and cycles, depth and repeated FOFNs are bounded. The save tests check
 * that ToFile goes through a temporary file renamed into place. The target is then replaced whole,
 * keeps an existing file's mode, replaces a symlink instead of writing through it, and stays
 * unchanged after a failed write. Local helpers capture a load's error text, list stored resource
 * ids and build a one-resource SubreadSet document.
 */
#include "rellix/dataset/DataSetIO.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"
#include "rellix/dataset/XmlWriter.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/NviTesting.h"
#include "rellix/testing/ScopedWorkingDirectory.h"
#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ErrorOf;
using Nuvora::BAM::testing::ReadFile;
using Nuvora::BAM::testing::ScopedWorkingDirectory;
using Nuvora::BAM::testing::TempDirectory;

namespace {

// Wraps a load so tests can compare its failure text directly.
std::string LoadError(const std::vector<std::string>& names)
{
    return ErrorOf<std::exception>([&] { DataSetIO::FromUris(names); });
}

// Lists the resource ids as stored, not resolved, in resource order, so tests see whether an id
// was kept relative or written in full.
std::vector<std::string> Ids(const DataSetBase& root)
{
    std::vector<std::string> ids;
    for (const ExternalResource& resource : root.ExternalResources())
        ids.push_back(resource.ResourceId());
    return ids;
}

// A minimal SubreadSet document with one external resource; the id is spliced in unescaped, so it
// must not contain a quote.
std::string SubreadSetXml(const std::string& resource)
{
    return "<SubreadSet><ExternalResources><ExternalResource ResourceId=\"" + resource +
           "\"/></ExternalResources></SubreadSet>";
}

}  // namespace

TEST(DataSetIOTest, ExtensionsChooseTheLoaderInAnyCase)
{
    // These names need not exist, since the FASTA loader never opens the file, and the id is the
    // name exactly as given, relative or not.
    for (const std::string name : {"genome.fa", "genome.Fa", "genome.FASTA", "/x/g.fasta"}) {
        const auto dataset = DataSetIO::FromUri(name);
        ASSERT_NE(dynamic_cast<ReferenceSet*>(dataset.get()), nullptr) << name;
        EXPECT_EQ(dataset->ExternalResources()[0].MetaType(),
                  "Nuvora.ReferenceFile.ReferenceFastaFile");
        EXPECT_EQ(Ids(*dataset), std::vector<std::string>{name});
    }

    const TempDirectory dir;
    // The extension test ignores case, so set.XML is read as XML.
    const std::string xml = dir.Write("set.XML", SubreadSetXml("a.bam"));
    EXPECT_NE(dynamic_cast<SubreadSet*>(DataSetIO::FromUri(xml).get()), nullptr);

    // Only the final extension counts: reads.bam.gz is refused, as are a name without extension
    // and the empty name.
    for (const std::string name : {"reads.bam.gz", "reads.fq", "reads.sam", "noextension", ""})
        EXPECT_EQ(LoadError({name}),
                  "[rellix] dataset I/O ERROR: unsupported extension:\n  file: " + name);
}

TEST(DataSetIOTest, BadInputsFailWithTheirTexts)
{
    EXPECT_EQ(LoadError({}), "[rellix] dataset I/O ERROR: empty input URI list");
    EXPECT_EQ(ErrorOf<std::exception>([] { DataSetIO::FromXmlString(""); }),
              "[rellix] dataset I/O ERROR: cannot load from empty XML string");
    // The reason line comes from errno after the failed open, here ENOENT for the missing
    // directory.
    EXPECT_EQ(LoadError({"/nonexistent/set.xml"}),
              "[rellix] dataset I/O ERROR: could not open XML file for reading:\n"
              "  file: /nonexistent/set.xml\n  reason: " +
                  std::string{std::strerror(ENOENT)});
    EXPECT_EQ(LoadError({"/nonexistent/list.fofn"})
                  .rfind("[rellix] dataset I/O ERROR: could not open FOFN for reading:\n"
                         "  file: /nonexistent/list.fofn\n  reason: ",
                         0),
              0u);
    // Reader failures keep the XML reader's own prefix, not the I/O one.
    EXPECT_EQ(
        ErrorOf<std::exception>([] { DataSetIO::FromXmlString("<SubreadSet"); })
            .rfind("[rellix] XML reader ERROR: could not read XML document\n  line: 1\n  reason: ",
                   0),
        0u);
    EXPECT_EQ(ErrorOf<std::exception>([] { DataSetIO::FromXmlString("<Nothing/>"); }),
              "[rellix] XML reader ERROR: unknown data set label: Nothing");
    EXPECT_EQ(
        ErrorOf<std::exception>([] { DataSetIO::FromXmlString("<DataSet xmlns:a:b=\"\"/>"); }),
        "[rellix] XML reader ERROR: malformed xmlns attribute: xmlns:a:b");
}

TEST(DataSetIOTest, FofnEntriesAreResolvedAndMergedIntoTheFirst)
{
    const TempDirectory dir;
    const std::string d = dir.Path().string();
    dir.Write("one.xml", SubreadSetXml("a.bam"));
    std::filesystem::create_directory(dir.Path() / "sub");
    dir.Write("sub/two.xml", SubreadSetXml("b.bam"));
    dir.Write("generic.xml",
              "<DataSet><ExternalResources><ExternalResource ResourceId=\"c.bam\"/>"
              "</ExternalResources></DataSet>");
    dir.Write("inner.fofn", "generic.xml");
    const std::string fofn =
        dir.Write("list.fofn", "one.xml\n./sub/two.xml\nfile://" + d + "/inner.fofn\n");

    const auto dataset = DataSetIO::FromUri(fofn);
    ASSERT_NE(dynamic_cast<SubreadSet*>(dataset.get()), nullptr);
    // Each set's ids stay relative to its own XML file: the first set's
    // directory is the result's path, the set from sub/ names its own file.
    EXPECT_EQ(dataset->Path(), d);
    // Ids stay as written in each XML; b.bam still resolves under sub because its resource keeps
    // the directory of two.xml.
    EXPECT_EQ(Ids(*dataset), (std::vector<std::string>{"a.bam", "b.bam", "c.bam"}));
    std::vector<std::string> files;
    for (const ExternalResource& resource : dataset->ExternalResources())
        files.push_back(resource.Resolve(resource.ResourceId()));
    EXPECT_EQ(files, (std::vector<std::string>{d + "/a.bam", d + "/sub/b.bam", d + "/c.bam"}));
    // Three files give three datasets: the first is the root, the other two become sub-datasets,
    // and inner.fofn adds no level of its own.
    EXPECT_EQ(dataset->SubDataSets().ChildCount(), 2u);

    // A generic set first makes the list's kind DataSet, and a SubreadSet after it matches neither
    // that kind nor DataSet, so the reverse order of the accepted mix fails.
    const std::string reversed = dir.Write("reversed.fofn", "generic.xml\none.xml");
    EXPECT_EQ(LoadError({reversed}),
              "[rellix] dataset ERROR: cannot merge different dataset types");

    // Lines are neither trimmed nor skipped: a blank line and a trailing carriage return both
    // reach the extension check and fail there.
    for (const std::string& lines :
         {std::string{"one.xml\n\none.xml\n"}, std::string{"one.xml\r\n"}}) {
        const std::string bad = dir.Write("bad.fofn", lines);
        EXPECT_EQ(LoadError({bad}).rfind("[rellix] dataset I/O ERROR: unsupported extension:", 0),
                  0u);
    }
    // An empty FOFN reaches the same empty-list check as an empty argument list.
    EXPECT_EQ(LoadError({dir.Write("empty.fofn", "")}),
              "[rellix] dataset I/O ERROR: empty input URI list");
}

// However a FOFN lists the next one, its files take its place: one dataset
// per file merged into the first, never a copy of a deeper FOFN's dataset
// per level above it.
TEST(DataSetIOTest, NestedFofnsLoadAsTheirFilesInOrder)
{
    const TempDirectory dir;
    const std::string d = dir.Path().string();
    struct Case {
        std::string name;
        std::vector<std::string> outer;
        std::vector<std::string> inner;
        std::vector<std::string> ids;
    };
    // Nested FOFNs expand in place wherever listed: with inner listed first, deep's files come
    // before c, then a and b.
    const Case cases[]{
        {"next listed last",
         {"a.fasta", "b.fasta", "inner.fofn"},
         {"c.fasta", "deep.fofn"},
         {"a", "b", "c", "d", "e"}},
        {"next listed first",
         {"inner.fofn", "a.fasta", "b.fasta"},
         {"deep.fofn", "c.fasta"},
         {"d", "e", "c", "a", "b"}},
    };
    // deep.fofn is shared by both cases, while inner.fofn and outer.fofn are rewritten for each.
    dir.Write("deep.fofn", "d.fasta\ne.fasta\n");
    for (const Case& c : cases) {
        const auto lines = [](const std::vector<std::string>& names) {
            std::string text;
            for (const std::string& name : names) text += name + "\n";
            return text;
        };
        dir.Write("inner.fofn", lines(c.inner));
        const auto dataset = DataSetIO::FromUri(dir.Write("outer.fofn", lines(c.outer)));
        std::vector<std::string> expected;
        for (const std::string& id : c.ids) expected.push_back(d + "/" + id + ".fasta");
        EXPECT_EQ(Ids(*dataset), expected) << c.name;
        // One sub-dataset for each file but the first, each naming its file.
        ASSERT_EQ(dataset->SubDataSets().ChildCount(), expected.size() - 1) << c.name;
        for (size_t i = 1; i < expected.size(); ++i) {
            const DataSetBase& sub = dataset->SubDataSets()[i - 1];
            EXPECT_EQ(Ids(sub), std::vector<std::string>{expected[i]}) << c.name;
            EXPECT_EQ(sub.SubDataSets().ChildCount(), 0u) << c.name;
        }
    }

    // Each FOFN still holds datasets of one kind: a generic set first and a
    // typed one after it are refused inside a FOFN, as in a list.
    dir.Write("one.xml", SubreadSetXml("a.bam"));
    dir.Write("generic.xml",
              "<DataSet><ExternalResources><ExternalResource ResourceId=\"c.bam\"/>"
              "</ExternalResources></DataSet>");
    dir.Write("mixed.fofn", "generic.xml\none.xml\n");
    // typed.fofn's own entries would pass, since mixed.fofn reports the generic kind; the failure
    // comes from inside mixed.fofn, where the generic set is followed by a SubreadSet.
    EXPECT_EQ(LoadError({dir.Write("typed.fofn", "one.xml\nmixed.fofn\n")}),
              "[rellix] dataset ERROR: cannot merge different dataset types");
}

TEST(DataSetIOTest, FofnListingItselfFails)
{
    const TempDirectory dir;
    dir.Write("one.xml", SubreadSetXml("a.bam"));
    // self.fofn is still on the chain of FOFNs being read when its own entry is reached.
    const std::string self = dir.Write("self.fofn", "one.xml\nself.fofn\n");
    EXPECT_NE(LoadError({self}).find("FOFN lists itself"), std::string::npos);

    dir.Write("a.fofn", "one.xml\nb.fofn\n");
    // b lists a and a lists b back; canonical names let ./a.fofn and the plain b.fofn match their
    // chain entries, so the cycle is found.
    const std::string b = dir.Write("b.fofn", "./a.fofn\n");
    EXPECT_NE(LoadError({b}).find("FOFN lists itself"), std::string::npos);

    // The same FOFN twice, side by side, is no cycle.
    const std::string twice = dir.Write("twice.fofn", "one.fofn\none.fofn\n");
    dir.Write("one.fofn", "one.xml\n");
    // one.fofn is off the chain when its second entry is read, so no cycle is reported; it is
    // skipped as already loaded, leaving one id.
    EXPECT_EQ(Ids(*DataSetIO::FromUri(twice)), std::vector<std::string>{"a.bam"});
}

TEST(DataSetIOTest, TheWriterUsedDirectlyNamesTheFilesOfEveryMergedDocument)
{
    // B and C each list their own reads.bam; the merge is written in a third
    // directory, so both ids are written as full paths.
    const TempDirectory dir;
    for (const std::string folder : {"B", "C", "X"}) {
        std::filesystem::create_directories(dir.Path() / folder);
        dir.Write(folder + "/" + folder + ".xml", SubreadSetXml("reads.bam"));
    }
    // Working in X, the names reach B and C through ..; each merged resource keeps its own
    // document's directory.
    const ScopedWorkingDirectory inX{dir.Path() / "X"};
    const auto merged = DataSetIO::FromUris({"../B/B.xml", "../C/C.xml"});
    for (const int32_t pathMode : {0, 1}) {
        std::ostringstream out;
        // Both path modes give the same full paths, since neither resource's directory is the
        // working one.
        XmlWriter::ToStream(*merged, out, pathMode);
        EXPECT_EQ(Ids(*DataSetIO::FromXmlString(out.str())),
                  (std::vector<std::string>{dir.File("B/reads.bam"), dir.File("C/reads.bam")}))
            << pathMode;
    }

    // Given a folder reached through a link (link -> deep/inner), the ids are
    // written relative to the folder the link leads to.
    std::filesystem::create_directories(dir.Path() / "deep" / "inner");
    std::filesystem::create_directory_symlink(dir.Path() / "deep" / "inner", dir.Path() / "link");
    std::ostringstream out;
    XmlWriter::ToStream(*merged, out, 1, dir.File("link"));
    // Reading the saved document back keeps ids as stored, so the test sees the rewritten relative
    // form: two levels up from deep/inner, then into B and C.
    EXPECT_EQ(Ids(*DataSetIO::FromUri(dir.Write("deep/inner/merged.xml", out.str()))),
              (std::vector<std::string>{"../../B/reads.bam", "../../C/reads.bam"}));
}

TEST(DataSetIOTest, ToFileReplacesTheFileWhole)
{
    const TempDirectory dir;
    // The old file is far longer than the new document, so leftover bytes would show if the file
    // were overwritten in place instead of replaced.
    const std::string target = dir.Write("out.xml", std::string(100000, 'x'));
    const auto dataset = [&] {
        const ScopedWorkingDirectory inDir{dir.Path()};  // ids relative to the target's
        return DataSetIO::FromXmlString(SubreadSetXml("a.bam"));
    }();
    // With path mode 1 and the resource's directory equal to the target's, the id is kept relative
    // as stored.
    DataSetIO::ToFile(dataset, target, 1);

    std::ostringstream expected;
    {
        // A stream read in the same directory names the same files.
        const ScopedWorkingDirectory inDir{dir.Path()};
        DataSetIO::ToStream(dataset, expected, 1);
    }
    EXPECT_EQ(ReadFile(target), expected.str());
    // Exactly one entry remains: the temporary file was renamed onto the target, not left beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{dir.Path()},
                            std::filesystem::directory_iterator{}),
              1);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // A new target gets the mode a plain create with 0666 gets under the umask, so the temporary
    // file's own mode does not carry over.
    EXPECT_NE(info.st_mode & S_IRGRP, 0u) << "permissions follow the umask, not the temp file";

    const std::string missing = dir.File("no/such/dir/out.xml");
    // The missing directory stops the temporary file from being created, so the save fails before
    // any write, with the reason line following the file.
    EXPECT_EQ(ErrorOf<std::exception>([&] { dataset->SaveToFile(missing, 1); })
                  .rfind("[rellix] dataset I/O ERROR: could not open XML file for writing:\n"
                         "  file: " +
                             missing + "\n  reason: ",
                         0),
              0u);
}

TEST(DataSetIOTest, SavingOverAFileKeepsItsModeAndReplacesLinksWithoutFollowingThem)
{
    const TempDirectory dir;
    const auto dataset = DataSetIO::FromXmlString(SubreadSetXml("a.bam"));
    const auto modeOf = [](const std::string& name) {
        struct stat info {};
        EXPECT_EQ(::lstat(name.c_str(), &info), 0) << name;
        return info.st_mode;
    };

    const std::string kept = dir.Write("kept.xml", "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    DataSetIO::ToFile(dataset, kept, 1);
    // An existing file's mode is carried over to the replacement rather than reset by the umask.
    EXPECT_EQ(modeOf(kept) & 07777, 0640u);
    EXPECT_NE(ReadFile(kept), "old");

    // A link under the target name, and one under a name an older build used
    // for its temporary file: the files they point to are never written, the
    // target becomes a file and the other link stays.
    const std::string victim = dir.Write("victim.fastq", "@r\nACGT\n+\n!!!!\n");
    const std::string other = dir.Write("other.txt", "other");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    const std::string linked = dir.File("linked.xml");
    std::filesystem::create_symlink(victim, linked);
    std::filesystem::create_symlink(other, linked + ".tmp");
    // The link under the target name is replaced by a new file, and the link under the .tmp name
    // is not used as the temporary file.
    DataSetIO::ToFile(dataset, linked, 1);
    EXPECT_EQ(ReadFile(victim), "@r\nACGT\n+\n!!!!\n");
    EXPECT_EQ(ReadFile(other), "other");
    EXPECT_TRUE(S_ISREG(modeOf(linked)));
    EXPECT_EQ(ReadFile(linked), ReadFile(kept));
    // The replacement follows the umask, not the 0600 of the file the link pointed to.
    EXPECT_NE(modeOf(linked) & 07777, 0600u) << "a new file follows the umask";
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(linked + ".tmp")));
}

TEST(DataSetIOTest, FullDiskKeepsThePreviousFile)
{
    const TempDirectory dir;
    const std::string target = dir.Write("out.xml", "previous");
    auto dataset = DataSetIO::FromXmlString(SubreadSetXml("a.bam"));
    // Enough filters push the document past the 1024-byte file-size limit below, so a write fails
    // partway.
    for (int i = 0; i < 200; ++i) dataset->Filters().Add(Filter{});
    {
        // The limit holds only inside this block, so the checks after it read files normally.
        const Nuvora::BAM::testing::ScopedFileSizeLimit fullDisk{1024};
        EXPECT_EQ(ErrorOf<std::exception>([&] {
                      DataSetIO::ToFile(dataset, target, 1);
                  }).rfind("[rellix] dataset I/O ERROR: could not write XML file:\n", 0),
                  0u);
    }
    // The target keeps its old text and is the directory's only entry, so the partly written
    // temporary file was removed.
    EXPECT_EQ(ReadFile(target), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{dir.Path()},
                            std::filesystem::directory_iterator{}),
              1);
}

TEST(DataSetIOTest, FofnNestingAndFanOutAreBounded)
{
    const TempDirectory dir;
    const std::string d = dir.Path().string();
    dir.Write("one.xml", SubreadSetXml("a.bam"));
    // A chain of 10,000 FOFNs, each listing the next: refused at the limit,
    // naming the first FOFN past it.
    constexpr size_t chain = 10000;
    for (size_t i = 0; i < chain; ++i)
        dir.Write("c" + std::to_string(i) + ".fofn",
                  i + 1 < chain ? "c" + std::to_string(i + 1) + ".fofn\n" : "one.xml\n");
    const size_t limit = DataSetIO::MaxFofnDepth;
    // Depth is checked before a FOFN is pushed: c63 is pushed with 63 on the chain, making 64, so
    // c64 meets the limit and is the one named.
    EXPECT_EQ(LoadError({dir.File("c0.fofn")}),
              "[rellix] dataset I/O ERROR: FOFNs nested deeper than 64 levels:\n  file: " + d +
                  "/c" + std::to_string(limit) + ".fofn");
    // A chain just within the limit loads.
    EXPECT_EQ(Ids(*DataSetIO::FromUri(dir.File("c" + std::to_string(chain - limit) + ".fofn"))),
              std::vector<std::string>{"a.bam"});

    // 40 levels of FOFNs each listing the next twice, and a diamond: each
    // FOFN is read and merged once.
    constexpr int levels = 40;
    // Each level lists the next twice, which would mean 2^40 reads if repeats were followed; the
    // loaded set skips every repeat, so each FOFN is read once.
    for (int i = 0; i < levels; ++i) {
        const std::string next = "f" + std::to_string(i + 1) + ".fofn\n";
        dir.Write("f" + std::to_string(i) + ".fofn", next + next);
    }
    dir.Write("f" + std::to_string(levels) + ".fofn", "one.xml\n");
    const auto fanned = DataSetIO::FromUri(dir.File("f0.fofn"));
    EXPECT_EQ(Ids(*fanned), std::vector<std::string>{"a.bam"});
    // Only one file is reached, so nothing is merged and there are no sub-datasets.
    EXPECT_EQ(fanned->SubDataSets().ChildCount(), 0u);

    dir.Write("two.xml", SubreadSetXml("b.bam"));
    dir.Write("shared.fofn", "two.xml\n");
    dir.Write("left.fofn", "shared.fofn\n");
    dir.Write("right.fofn", "shared.fofn\none.xml\n");
    // left loads shared first; right meets shared again and skips it, then loads one.xml, giving
    // two datasets and one sub-dataset.
    const auto diamond = DataSetIO::FromUris({dir.File("left.fofn"), dir.File("right.fofn")});
    EXPECT_EQ(Ids(*diamond), (std::vector<std::string>{"b.bam", "a.bam"}));
    EXPECT_EQ(diamond->SubDataSets().ChildCount(), 1u);
}
