/*
 * Tests how a DataSet is built from a kind, an XML file or text, a BAM or FASTA name, a FOFN or a
 * list, and which kind and Path each gets. Tests also cover deep copies, merging, naming of kinds,
 * getters that add what is absent, file lists, merged BAM headers and time stamps. Most of the
 * file checks that relative resource ids open the same files whatever the working directory and
 * however the dataset was built, merged, copied, saved or streamed. Helpers write header-only BAMs
 * whose read group names identify the file. KnownFiles and ExpectFiles compare every route to a
 * file by device and inode.
 */
#include "rellix/dataset/DataSet.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "rellix/dataset/TypedDataSets.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/ScopedWorkingDirectory.h"
#include "rellix/testing/Xmllint.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ErrorOf;
using Nuvora::BAM::testing::ScopedWorkingDirectory;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::BAM::testing::WriteAlignmentFile;
using Nuvora::BAM::testing::XmllintSays;

namespace {

// The MetaType that every BAM resource written by these helpers carries.
const std::string BamType = "Nuvora.SubreadFile.SubreadBamFile";

// A BAM file of no records whose header names its one read group.
std::string WriteBam(const TempDirectory& dir, const std::string& name,
                     const std::string& readGroup, const std::string& sortOrder = "unknown")
{
    // Writes one contig of length 10 and one read group. The given sort order decides the dataset
    // kind: a coordinate-sorted BAM is expected to give ALIGNMENT, an unknown order SUBREAD.
    // Returns the written file's name.
    return WriteAlignmentFile(dir, name,
                              "@HD\tVN:1.6\tSO:" + sortOrder +
                                  "\tnv:3.0.7\n@SQ\tSN:chr1\tLN:10\n@RG\tID:" + readGroup + "\n");
}

std::string SetXml(const std::string& type, const std::string& resources,
                   const std::string& more = "")
{
    // The root holds ExternalResources first and then any extra XML passed in, such as Filters or
    // DataSets, with no namespace declarations.
    return "<" + type + "><ExternalResources>" + resources + "</ExternalResources>" + more + "</" +
           type + ">";
}

std::string Resource(const std::string& id, const std::string& metaType = BamType,
                     const std::string& inner = "")
{
    // The id is stored exactly as given, so relative ids are resolved later by the dataset that
    // reads them.
    return "<ExternalResource MetaType=\"" + metaType + "\" ResourceId=\"" + id + "\">" + inner +
           "</ExternalResource>";
}

std::vector<std::string> Ids(const ExternalResources& resources)
{
    std::vector<std::string> ids;
    // Gives the ids as stored, not resolved, which is what a save writes.
    for (const ExternalResource& resource : resources) ids.push_back(resource.ResourceId());
    return ids;
}

std::string Xml(const DataSet& dataset, const int32_t pathMode = 1)
{
    std::ostringstream out;
    dataset.SaveToStream(out, pathMode);
    return out.str();
}

}  // namespace

TEST(DataSetTest, PathAndFlagFollowTheInput)
{
    const TempDirectory dir;
    const std::string d = dir.Path().string();
    // Taken before any working-directory change, this is the Path expected for every dataset not
    // read from an XML file.
    const std::string cwd = FileUtilities::CurrentWorkingDirectory();
    std::filesystem::create_directory(dir.Path() / "run1");
    // The upper-case ".XML" and ".BAM" names check that extensions are matched regardless of case.
    dir.Write("run1/movie.subreadset.XML", SetXml("SubreadSet", Resource("reads.bam")));
    dir.Write("movie.subreadset.xml", SetXml("SubreadSet", Resource("reads.bam")));
    WriteBam(dir, "movie.subreads.BAM", "aa");
    WriteBam(dir, "sorted.bam", "aa", "coordinate");
    dir.Write("list.fofn", "movie.subreads.BAM\n");

    struct Case {
        std::string name;
        std::function<DataSet()> make;
        DataSetKind kind;
        std::string path;
        bool fromXml;
    };
    // Only datasets read from an XML file take that file's directory as Path. XML text, BAM,
    // FASTA, FOFN and list inputs take the working directory, and only XML file and XML text
    // inputs count as read from XML.
    const std::vector<Case> cases{
        {"kind", [] { return DataSet{DataSetKind::CONTIG}; }, DataSetKind::CONTIG, cwd, false},
        {"default kind", [] { return DataSet{}; }, DataSetKind::GENERIC, cwd, false},
        {"XML, absolute name", [&] { return DataSet{d + "/run1/movie.subreadset.XML"}; },
         DataSetKind::SUBREAD, d + "/run1", true},
        {"XML, bare name",
         [&] {
             // The working directory is restored when the lambda returns, yet the bare name must
             // leave Path as the absolute d.
             const ScopedWorkingDirectory inDir{dir.Path()};
             return DataSet{"movie.subreadset.xml"};
         },
         DataSetKind::SUBREAD, d, true},
        {"XML text", [] { return DataSet::FromXml(SetXml("SubreadSet", "")); },
         DataSetKind::SUBREAD, cwd, true},
        {"BAM name", [&] { return DataSet{d + "/movie.subreads.BAM"}; }, DataSetKind::SUBREAD, cwd,
         false},
        {"BAM file", [&] { return DataSet{BamFile{d + "/sorted.bam"}}; }, DataSetKind::ALIGNMENT,
         cwd, false},
        {"FASTA name", [] { return DataSet{"genome.Fa"}; }, DataSetKind::REFERENCE, cwd, false},
        {"FOFN", [&] { return DataSet{d + "/list.fofn"}; }, DataSetKind::SUBREAD, cwd, false},
        {"list of XML",
         [&] {
             // A list of XML files is not itself read from XML, even though each member is.
             return DataSet{std::vector<std::string>{d + "/run1/movie.subreadset.XML",
                                                     d + "/movie.subreadset.xml"}};
         },
         DataSetKind::SUBREAD, cwd, false},
    };
    for (const Case& c : cases) {
        DataSet dataset = c.make();
        EXPECT_EQ(dataset.Type(), c.kind) << c.name;
        EXPECT_EQ(dataset.Path(), c.path) << c.name;
        // Path mode 0 writes ids as stored only for a dataset read from XML
        // (on a stream read in their directory).
        dataset.ExternalResources().Add(ExternalResource{BamType, "probe.bam"});
        // Entering the dataset's Path makes the relative probe name the same place in both kinds
        // of dataset, so only the from-XML flag changes the output.
        const ScopedWorkingDirectory inPath{dataset.Path()};
        EXPECT_EQ(Xml(dataset, 0).find("\"probe.bam\"") != std::string::npos, c.fromXml) << c.name;
    }
}

// A dataset read from XML names files next to its XML file, however it is
// loaded: both sets list "reads.bam", each its own.
TEST(DataSetTest, RelativeIdsOfXmlFilesResolveAgainstTheirOwnDirectory)
{
    const TempDirectory dir;
    const std::string d = dir.Path().string();
    // Each folder's BAM has its own read group, rg_a or rg_b, so a header shows which reads.bam
    // was opened.
    for (const std::string sub : {"a", "b"}) {
        std::filesystem::create_directory(dir.Path() / sub);
        WriteBam(dir, sub + "/reads.bam", "rg_" + sub);
        dir.Write(sub + "/set.xml", SetXml("SubreadSet", Resource("reads.bam")));
    }
    dir.Write("list.fofn", "a/set.xml\nb/set.xml\n");

    // From another working directory, and with names relative to the sets'
    // parent: a relative dataset path must not be joined to another one.
    const TempDirectory elsewhere;
    struct Case {
        std::string name;
        std::function<DataSet()> make;
        std::string workingDirectory;
    };
    // Each way of combining the two sets runs twice: with absolute names from an unrelated
    // directory, and with names relative to d from d.
    const std::vector<Case> cases{
        {"FOFN", [&] { return DataSet{d + "/list.fofn"}; }, elsewhere.Path().string()},
        {"FOFN, relative name", [&] { return DataSet{"list.fofn"}; }, d},
        {"list",
         [&] {
             return DataSet{std::vector<std::string>{d + "/a/set.xml", d + "/b/set.xml"}};
         },
         elsewhere.Path().string()},
        {"list, relative names",
         [&] {
             return DataSet{std::vector<std::string>{"a/set.xml", "b/set.xml"}};
         },
         d},
        {"+=",
         [&] {
             DataSet dataset{d + "/a/set.xml"};
             dataset += DataSet{d + "/b/set.xml"};
             return dataset;
         },
         elsewhere.Path().string()},
        {"+=, relative names",
         [&] {
             DataSet dataset{"a/set.xml"};
             dataset += DataSet{"b/set.xml"};
             return dataset;
         },
         d},
    };
    const std::vector<std::string> expected{d + "/a/reads.bam", d + "/b/reads.bam"};
    for (const Case& c : cases) {
        const ScopedWorkingDirectory inDir{c.workingDirectory};
        const DataSet dataset = c.make();
        std::vector<std::string> files = dataset.BamFilenames();
        // inDir is still in scope, so relative names are made absolute against the same working
        // directory they were produced in.
        for (std::string& file : files)
            file = std::filesystem::absolute(file).lexically_normal().string();
        EXPECT_EQ(files, expected) << c.name;
        EXPECT_EQ(dataset.MergedHeader().ReadGroupIds(), (std::vector<std::string>{"rg_a", "rg_b"}))
            << c.name;
        // The merged-in set keeps naming its own file.
        const auto& sub = dataset.SubDataSets()[0].ExternalResources()[0];
        EXPECT_EQ(sub.ToBamFile().Header().ReadGroupIds(), std::vector<std::string>{"rg_b"})
            << c.name;
    }

    // Sets of one directory keep their ids as stored, and one file once.
    DataSet same{d + "/a/set.xml"};
    // Merging a set with itself lists reads.bam once at the top, while the sub-dataset keeps its
    // own copy of the id.
    same += DataSet{d + "/a/set.xml"};
    EXPECT_EQ(Ids(same.ExternalResources()), std::vector<std::string>{"reads.bam"});
    EXPECT_EQ(Ids(same.SubDataSets()[0].ExternalResources()),
              std::vector<std::string>{"reads.bam"});
}

TEST(DataSetTest, CopiesAreDeep)
{
    const TempDirectory dir;
    const std::string xml = dir.Write(
        "set.xml", SetXml("SubreadSet", Resource("reads.bam"), "<Filters><Filter/></Filters>"));
    DataSet source{xml};
    const std::string before = Xml(source);

    DataSet copy{source};
    // Edits to the copy's resources, filters and name must leave the source's XML byte for byte as
    // before.
    copy.ExternalResources()[0].ResourceId("other.bam");
    copy.Filters().Add(Filter{});
    copy.Name("copy");
    EXPECT_EQ(Xml(source), before);
    EXPECT_EQ(copy.Path(), dir.Path().string());
    {
        const ScopedWorkingDirectory inDir{dir.Path()};
        // Mode 0 writing the new id as stored shows that the copy kept the from-XML flag along
        // with Path.
        EXPECT_NE(Xml(copy, 0).find("\"other.bam\""), std::string::npos) << "flag kept";
    }

    DataSet assigned{DataSetKind::ALIGNMENT};
    // Assignment replaces the kind and Path as well as the children: ALIGNMENT becomes SUBREAD.
    assigned = source;
    assigned.ExternalResources()[0].ResourceId("third.bam");
    EXPECT_EQ(Xml(source), before);
    EXPECT_EQ(assigned.Type(), DataSetKind::SUBREAD);
    EXPECT_EQ(assigned.Path(), dir.Path().string());

    DataSet& self = assigned;
    // Self-assignment through a reference; the resources must survive it unchanged.
    assigned = self;
    EXPECT_EQ(Ids(assigned.ExternalResources()), std::vector<std::string>{"third.bam"});
}

TEST(DataSetTest, MergingTwiceAddsResourcesOnceAndFiltersTwice)
{
    DataSet target{DataSetKind::SUBREAD};
    target.ExternalResources().Add(ExternalResource{BamType, "a.bam"});
    DataSet other{DataSetKind::SUBREAD};
    other.ExternalResources().Add(ExternalResource{BamType, "b.bam"});
    other.Filters().Add(Filter{});

    // Merging the same set twice adds b.bam once, but adds the filter and a sub-dataset each time.
    target += other;
    target += other;
    EXPECT_EQ(Ids(target.ExternalResources()), (std::vector<std::string>{"a.bam", "b.bam"}));
    EXPECT_EQ(target.Filters().ChildCount(), 2u);
    EXPECT_EQ(target.SubDataSets().ChildCount(), 2u);

    DataSet generic;
    // The getter adds an empty resource list, as the getter test below shows for saving.
    generic.ExternalResources();
    EXPECT_NO_THROW(target += generic);

    const std::string text = "[rellix] dataset ERROR: cannot merge different dataset types";
    DataSet alignments{DataSetKind::ALIGNMENT};
    alignments.ExternalResources();
    // A subread set does not merge into a generic set or an alignment set, although the generic
    // set merged into the subread set above. The XML before and after shows a refused merge
    // changes nothing.
    for (DataSet* into : {&generic, &alignments}) {
        const std::string before = Xml(*into);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { *into += other; }), text);
        EXPECT_EQ(Xml(*into), before);
    }
}

TEST(DataSetTest, KindsAndTheirNames)
{
    // Values 0 to 10 are every enumerator, and each name maps back to its kind.
    for (int32_t value = 0; value <= 10; ++value) {
        const auto kind = static_cast<DataSetKind>(value);
        const DataSet dataset{kind};
        EXPECT_EQ(dataset.TypeName(), DataSet::TypeToName(kind));
        EXPECT_EQ(dataset.Type(), kind);
        EXPECT_EQ(DataSet::NameToType(DataSet::TypeToName(kind)), kind);
    }
    EXPECT_EQ(DataSet::TypeToName(DataSetKind::HDF_SUBREAD), "HdfSubreadSet");

    // One past the last enumerator; the constructor and TypeToName throw with different messages.
    const auto eleven = static_cast<DataSetKind>(11);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { DataSet{eleven}; }),
              "[rellix] dataset ERROR: encountered unsupported type");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { DataSet::TypeToName(eleven); }),
              "[rellix] dataset ERROR: encountered unsupported dataset type");
    // NameToType matches case exactly and throws std::out_of_range for an unknown name.
    EXPECT_THROW(DataSet::NameToType("subreadset"), std::out_of_range);

    // A prefixed root still gives the kind by its local name; TypeName drops the prefix.
    const DataSet read = DataSet::FromXml("<nvds:AlignmentSet xmlns:nvds=\"" +
                                          NamespaceTable{}.Entry(SchemaNamespace::DATASETS).Uri() +
                                          "\"><ExternalResources/></nvds:AlignmentSet>");
    EXPECT_EQ(read.TypeName(), "AlignmentSet");
    EXPECT_EQ(read.Type(), DataSetKind::ALIGNMENT);

    DataSet renamed{DataSetKind::SUBREAD};
    // Changing the kind renames the root element, but MetaType keeps the value set at
    // construction.
    renamed.Type(DataSetKind::ALIGNMENT);
    EXPECT_EQ(renamed.Type(), DataSetKind::ALIGNMENT);
    EXPECT_EQ(renamed.MetaType(), "Nuvora.DataSet.SubreadSet");
    const std::string xml = Xml(renamed);
    EXPECT_NE(xml.find("<nvds:AlignmentSet "), std::string::npos) << xml;
    // A refused kind leaves the name set before unchanged.
    EXPECT_THROW(renamed.Type(eleven), std::runtime_error);
    EXPECT_EQ(renamed.TypeName(), "AlignmentSet");
}

TEST(DataSetTest, GettersAddWhatIsAbsent)
{
    DataSet dataset = DataSet::FromXml("<SubreadSet/>");
    EXPECT_EQ(dataset.Name(), "");
    EXPECT_EQ(dataset.FastaFiles(), std::vector<std::string>{});
    // Reading the name and the FASTA files of a bare root leaves an empty Name attribute and an
    // empty resource list in the saved output, along with the default, xsi and base namespace
    // declarations.
    EXPECT_EQ(Xml(dataset),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<SubreadSet Name=\"\" xmlns=\"" +
                  NamespaceTable{}.DefaultEntry().Uri() +
                  "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xsi:schemaLocation=\"" +
                  NamespaceTable{}.DefaultEntry().Uri() + "\" xmlns:nvbase=\"" +
                  NamespaceTable{}.Entry(SchemaNamespace::BASE_DATA_MODEL).Uri() +
                  "\">\n\t<nvbase:ExternalResources />\n</SubreadSet>\n");

    // The setters return the dataset, so calls chain.
    dataset.Name("movie").Tags("t").Attribute("Extra", "x");
    EXPECT_EQ(dataset.Attribute("Name"), "movie");
    EXPECT_EQ(dataset.Tags(), "t");
    EXPECT_EQ(dataset.Attribute("Extra"), "x");
    EXPECT_EQ(dataset.Metadata().NumRecords(), "");
}

TEST(DataSetTest, FileListsWalkTheResources)
{
    const TempDirectory dir;
    const std::string d = dir.Path().string();
    const std::string index =
        "<FileIndices><FileIndex ResourceId=\"a.bam.nvi\"/>"
        "<FileIndex ResourceId=\"a.bam.bai\"/></FileIndices>";
    const std::string nested =
        "<ExternalResources>" +
        Resource("b.fasta", "Nuvora.ReferenceFile.ReferenceFastaFile",
                 "<FileIndices><FileIndex ResourceId=\"b.fasta.fai\"/></FileIndices>") +
        "</ExternalResources>";
    // The MetaType decides what is a BAM or FASTA file, not the id's extension: "/x/both" has
    // none, yet is listed as both through "bam.fasta". Case does not matter, as "X.BAM" and
    // "Ref.FASTA" show.
    const DataSet dataset{dir.Write(
        "set.xml",
        SetXml("DataSet", Resource("a.bam", BamType, index + nested) +
                              Resource("./c.BAM", "X.BAM") +
                              Resource("file:///x/r.fasta", "Ref.FASTA") +
                              Resource("/x/both", "bam.fasta") + Resource("notes.txt", "Text")))};

    // AllFiles walks depth first: each resource, then its file indices, then its nested resources,
    // before the next resource. Relative ids are joined to d, the leading "./" is dropped and the
    // file URI becomes a plain path.
    EXPECT_EQ(dataset.AllFiles(),
              (std::vector<std::string>{d + "/a.bam", d + "/a.bam.nvi", d + "/a.bam.bai",
                                        d + "/b.fasta", d + "/b.fasta.fai", d + "/c.BAM",
                                        "/x/r.fasta", "/x/both", d + "/notes.txt"}));
    // Only top-level resources count here; indices and the nested FASTA are left out.
    EXPECT_EQ(dataset.ResolvedResourceIds(),
              (std::vector<std::string>{d + "/a.bam", d + "/c.BAM", "/x/r.fasta", "/x/both",
                                        d + "/notes.txt"}));
    EXPECT_EQ(dataset.BamFilenames(),
              (std::vector<std::string>{d + "/a.bam", d + "/c.BAM", "/x/both"}));
    // Only top-level resources count, so the nested b.fasta is not listed.
    EXPECT_EQ(dataset.FastaFiles(), (std::vector<std::string>{"/x/r.fasta", "/x/both"}));
    // An empty path resolves to empty, not to the dataset's directory.
    EXPECT_EQ(dataset.ResolvePath(""), "");
}

TEST(DataSetTest, BamFilesAndMergedHeader)
{
    const TempDirectory dir;
    const std::string first = WriteBam(dir, "first.bam", "aa");
    const std::string second = WriteBam(dir, "second.bam", "bb");
    const DataSet dataset{std::vector<std::string>{first, second}};

    const std::vector<BamFile> files = dataset.BamFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].Filename(), second);
    EXPECT_EQ(dataset.MergedHeader().ReadGroupIds(), (std::vector<std::string>{"aa", "bb"}));
    // A header built from the dataset equals the merged one.
    EXPECT_EQ(BamHeader{dataset}.ToSam(), dataset.MergedHeader().ToSam());

    DataSet broken{dataset};
    const std::string missing = dir.File("missing.bam");
    // The missing file fails both accessors with the same open error, whose reason is the system
    // text for ENOENT.
    broken.ExternalResources().Add(ExternalResource{BamType, missing});
    const std::string openError = "[rellix] BAM file ERROR: could not open:\n  file: " + missing +
                                  "\n  reason: " + std::strerror(ENOENT);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { broken.BamFiles(); }), openError);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { broken.MergedHeader(); }), openError);

    // A dataset with no BAM resources has no names to merge headers from.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { DataSet{"genome.fasta"}.MergedHeader(); }),
              "[rellix] BAM header merging ERROR: no input filenames provided");

    const BamFile unnamed{WriteBam(dir, "reads.data", "cc")};
    // The file opens as a BamFile, but a DataSet refuses it for its extension.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { DataSet{unnamed}; }),
              "[rellix] dataset I/O ERROR: unsupported extension:\n  file: " + unnamed.Filename());
}

TEST(DataSetTest, TimeStamps)
{
    using namespace std::chrono;
    // 2024-01-31 23:59:59 UTC.
    const std::time_t second = 1706745599;
    struct Case {
        nanoseconds fraction;
        std::string iso;
        std::string compact;
    };
    // ISO form pads milliseconds to three digits, such as .007. Compact form appends them unpadded
    // after the seconds, such as a bare 7. Under a millisecond, as with 500 microseconds, nothing
    // is added to either form.
    const Case cases[]{
        {milliseconds{7}, "2024-01-31T23:59:59.007Z", "240131_2359597"},
        {milliseconds{250}, "2024-01-31T23:59:59.250Z", "240131_235959250"},
        {microseconds{500}, "2024-01-31T23:59:59Z", "240131_235959"},
        {nanoseconds{0}, "2024-01-31T23:59:59Z", "240131_235959"},
    };
    for (const Case& c : cases) {
        const DataSet::TimePoint time = system_clock::from_time_t(second) + c.fraction;
        EXPECT_EQ(DataSet::IsoTimeStamp(time), c.iso);
        EXPECT_EQ(DataSet::CompactTimeStamp(time), c.compact);
    }
    EXPECT_EQ(DataSet::IsoTimeStamp(second), "2024-01-31T23:59:59Z");
    EXPECT_EQ(DataSet::CompactTimeStamp(second), "240131_235959");
    // Before 1970 the time is truncated toward zero, without milliseconds.
    EXPECT_EQ(DataSet::IsoTimeStamp(DataSet::TimePoint{} - milliseconds{500}),
              "1970-01-01T00:00:00Z");
    // -1500 ms truncates to -1 s, one second before midnight of the epoch's previous day.
    EXPECT_EQ(DataSet::IsoTimeStamp(DataSet::TimePoint{} - milliseconds{1500}),
              "1969-12-31T23:59:59Z");
    // The compact form without milliseconds, such as "240131_235959", has 13 characters.
    EXPECT_EQ(DataSet::CurrentCompactTimeStamp().size() >= 13, true);

    // Seconds that a time point cannot hold (beyond 1677 to 2262) are
    // refused, never computed with overflow.
    const std::time_t limit = 9223372036;
    const std::pair<std::time_t, std::string> edges[]{
        {limit, "2262-04-11T23:47:16Z"},
        {-limit, "1677-09-21T00:12:44Z"},
    };
    // Exactly plus or minus the limit is still formatted.
    for (const auto& [seconds, iso] : edges) EXPECT_EQ(DataSet::IsoTimeStamp(seconds), iso);
    for (const std::time_t seconds :
         {limit + 1, -limit - 1, std::time_t{10000000000}, std::time_t{-10000000000}}) {
        const std::string expected =
            "[rellix] dataset ERROR: time stamp out of range: " + std::to_string(seconds) +
            " seconds since 1970, beyond 9223372036 either way";
        EXPECT_EQ(ErrorOf<std::out_of_range>([&] { DataSet::IsoTimeStamp(seconds); }), expected);
        EXPECT_EQ(ErrorOf<std::out_of_range>([&] { DataSet::CompactTimeStamp(seconds); }),
                  expected);
    }
}

TEST(DataSetTest, MergesOfDifferentlyPrefixedDocumentsAreWellFormed)
{
    const TempDirectory dir;
    const ScopedWorkingDirectory inDir{dir.Path()};
    std::filesystem::create_directory(dir.Path() / "run1");
    WriteBam(dir, "run1/a.bam", "rg_a");
    const NamespaceTable table;
    // This document uses its own prefixes, ds and base, plus a foreign namespace x on an element
    // nested in a resource.
    dir.Write("other.xml",
              "<ds:SubreadSet xmlns:ds=\"" + table.Entry(SchemaNamespace::DATASETS).Uri() +
                  "\" xmlns:base=\"" + table.Entry(SchemaNamespace::BASE_DATA_MODEL).Uri() +
                  "\" xmlns:x=\"urn:example:notes\"><base:ExternalResources>"
                  "<base:ExternalResource MetaType=\"" +
                  BamType +
                  "\" ResourceId=\"b.bam\"><x:Note>n</x:Note></base:ExternalResource>"
                  "</base:ExternalResources><ds:DataSetMetadata><ds:TotalLength>5"
                  "</ds:TotalLength><ds:NumRecords>1</ds:NumRecords></ds:DataSetMetadata>"
                  "</ds:SubreadSet>");
    dir.Write("list.fofn", "run1/a.bam\nother.xml\n");

    DataSet added{DataSetKind::SUBREAD};
    added += DataSet{"other.xml"};
    // A FOFN mixing a bare BAM with that document, and a merge into a program-made set, must both
    // save as XML that xmllint accepts and that still declares the foreign namespace.
    const std::vector<std::pair<std::string, DataSet>> merged{{"fofn", DataSet{"list.fofn"}},
                                                              {"added", added}};
    for (const auto& [name, dataset] : merged) {
        const std::string file = dir.File(name + ".xml");
        dataset.Save(file, 1);
        EXPECT_EQ(XmllintSays(file), "") << name;
        EXPECT_NE(Nuvora::BAM::testing::ReadFile(file).find("xmlns:x=\"urn:example:notes\""),
                  std::string::npos)
            << name;
    }
}

TEST(DataSetTest, AnUnexpectedElementAmongTheResourcesIsNamed)
{
    // Reading the text does not throw. The stray element is named only when resources are used:
    // listing files, opening them through the list, or merging.
    const DataSet dataset = DataSet::FromXml(SetXml("SubreadSet", "<Note/>" + Resource("a.bam")));
    const std::string expected =
        "[rellix] dataset ERROR: unexpected element Note in ExternalResources";
    EXPECT_EQ(ErrorOf<std::exception>([&] { dataset.BamFilenames(); }), expected);
    EXPECT_EQ(ErrorOf<std::exception>([&] { dataset.ExternalResources().BamFiles(); }), expected);
    DataSet into{DataSetKind::SUBREAD};
    EXPECT_EQ(ErrorOf<std::exception>([&] { into += dataset; }), expected);
}

TEST(DataSetTest, UriIdsAreNeverRewrittenAsPaths)
{
    const TempDirectory dir;
    const std::string uri = "https://host.example/x.bam";
    std::filesystem::create_directory(dir.Path() / "run1");
    std::filesystem::create_directory(dir.Path() / "run2");
    dir.Write("run2/x.xml", SetXml("SubreadSet", Resource(uri)));
    dir.Write("run1/y.xml", SetXml("SubreadSet", Resource("y.bam")));
    const std::string fofn = dir.Write("list.fofn", "run2/x.xml\nrun1/y.xml\n");

    const DataSet dataset{fofn};
    // A URI id is left as it is, while the other set's relative id is joined to its own folder.
    EXPECT_EQ(dataset.ResolvedResourceIds(),
              (std::vector<std::string>{uri, dir.File("run1/y.bam")}));
    for (const int32_t pathMode : {0, 1}) {
        const std::string saved = dir.File("saved" + std::to_string(pathMode) + ".xml");
        dataset.Save(saved, pathMode);
        const std::string xml = Nuvora::BAM::testing::ReadFile(saved);
        EXPECT_NE(xml.find("ResourceId=\"" + uri + "\""), std::string::npos) << pathMode;
        // Neither path mode prefixes a directory to the URI.
        EXPECT_EQ(xml.find("/" + uri), std::string::npos) << pathMode;
    }
}

TEST(DataSetTest, ResourcesNameTheSameFilesFromAnyDirectory)
{
    // data/run1 holds the set and its BAM; data/run2 a BAM of the same name.
    const TempDirectory dir;
    const std::filesystem::path data = dir.Path() / "data";
    std::filesystem::create_directories(data / "run1");
    std::filesystem::create_directories(data / "run2");
    std::filesystem::create_directories(dir.Path() / "elsewhere");
    WriteBam(dir, "data/run1/a.bam", "rg_run1");
    WriteBam(dir, "data/run2/a.bam", "rg_run2");
    dir.Write("data/run1/s.subreadset.xml", SetXml("SubreadSet", Resource("a.bam")));
    const std::vector<std::string> run1{"rg_run1"};

    {
        const ScopedWorkingDirectory inRun2{data / "run2"};
        // run2, the working directory, holds a BAM of the same name, so a wrong resolution would
        // open rg_run2.
        const DataSet dataset{"../run1/s.subreadset.xml"};
        EXPECT_EQ(dataset.ExternalResources()[0].ToBamFile().Header().ReadGroupIds(), run1);
        EXPECT_EQ(dataset.ExternalResources().BamFiles()[0].Header().ReadGroupIds(), run1);
        EXPECT_EQ(dataset.BamFiles()[0].Header().ReadGroupIds(), run1);

        // Saved into another directory, the ids are moved to name the same
        // files from there; saved beside the set, they stay as stored.
        dataset.Save("../../elsewhere/u.xml", 1);
        dataset.Save("../run1/copy.xml", 1);
    }
    const DataSet saved{dir.File("elsewhere/u.xml")};
    // Read back from its own folder, the saved id climbs to data/run1 and still opens rg_run1.
    EXPECT_EQ(Ids(saved.ExternalResources()), std::vector<std::string>{"../data/run1/a.bam"});
    EXPECT_EQ(saved.BamFiles()[0].Header().ReadGroupIds(), run1);
    EXPECT_EQ(saved.ExternalResources()[0].ToBamFile().Header().ReadGroupIds(), run1);
    const DataSet copy{dir.File("data/run1/copy.xml")};
    EXPECT_EQ(Ids(copy.ExternalResources()), std::vector<std::string>{"a.bam"});
}

namespace {

// The files of the folder test: A, B and C each hold their own reads.bam
// and other.bam, and so does X, the working directory the datasets are made
// in. Names a file by its device and inode: "B/other.bam", or "unknown"
// and the name given.
class KnownFiles {
public:
    // Each of the eight files gets a distinct read group, folder_file, and is recorded by device
    // and inode.
    explicit KnownFiles(const TempDirectory& dir)
    {
        for (const std::string folder : {"A", "B", "C", "X"}) {
            std::filesystem::create_directories(dir.Path() / folder);
            for (const std::string file : {"reads.bam", "other.bam"}) {
                const std::string name = folder + "/" + file;
                WriteBam(dir, name, folder + "_" + file);
                names_.emplace(Identity(dir.File(name)), name);
            }
        }
    }

    // A relative name is looked up against the current working directory, so it maps to a known
    // file only if it names that file from there.
    std::string operator()(const std::string& file) const
    {
        const auto found = names_.find(Identity(file));
        return found == names_.end() ? "unknown " + file : found->second;
    }

    std::vector<std::string> Names(const std::vector<std::string>& files) const
    {
        std::vector<std::string> names;
        for (const std::string& file : files) names.push_back((*this)(file));
        return names;
    }
    std::vector<std::string> Names(const std::vector<BamFile>& files) const
    {
        std::vector<std::string> names;
        for (const BamFile& file : files) names.push_back((*this)(file.Filename()));
        return names;
    }

private:
    static std::pair<dev_t, ino_t> Identity(const std::string& file)
    {
        struct stat info {};
        // A file that cannot be stat'ed maps to {0, 0}.
        if (::stat(file.c_str(), &info) != 0) return {0, 0};
        return {info.st_dev, info.st_ino};
    }

    std::map<std::pair<dev_t, ino_t>, std::string> names_;
};

// Every resource list: a list, the lists nested in its resources, then
// those of each sub-dataset, depth first.
void CollectLists(const ExternalResources& list, std::vector<const ExternalResources*>& lists)
{
    // Nested lists with no children are not collected, so list counts and positions match only
    // what the cases declare.
    lists.push_back(&list);
    for (const ExternalResource& resource : list)
        if (resource.ExternalResources().ChildCount() > 0)
            CollectLists(resource.ExternalResources(), lists);
}

void CollectLists(const SubDataSets& subDataSets, std::vector<const ExternalResources*>& lists)
{
    // Each sub-dataset's own list comes before its sub-datasets, depth first; Case::held and
    // Case::lists index this order.
    for (const DataSetBase& sub : subDataSets) {
        CollectLists(sub.ExternalResources(), lists);
        CollectLists(sub.SubDataSets(), lists);
    }
}

std::vector<const ExternalResources*> ListsOf(const DataSet& dataset)
{
    std::vector<const ExternalResources*> lists;
    CollectLists(dataset.ExternalResources(), lists);
    CollectLists(dataset.SubDataSets(), lists);
    return lists;
}

using Files = std::vector<std::string>;

// The files of one list, through each resource (ToBamFile) and through the
// list (BamFiles).
void ExpectList(const ExternalResources& list, const Files& expected, const KnownFiles& known,
                const std::string& where)
{
    Files byResource;
    for (const ExternalResource& resource : list)
        byResource.push_back(known(resource.ToBamFile().Filename()));
    // Resolving one resource at a time and opening the whole list must give the same files.
    EXPECT_EQ(byResource, expected) << where << ", ToBamFile";
    EXPECT_EQ(known.Names(list.BamFiles()), expected) << where << ", BamFiles of the list";
}

// The files of every list, and of the dataset's own through its file lists.
void ExpectFiles(const DataSet& dataset, const std::vector<Files>& expected, const Files& allFiles,
                 const KnownFiles& known, const std::string& where)
{
    const std::vector<const ExternalResources*> lists = ListsOf(dataset);
    // Stops the case if the list count differs, since the per-list checks index expected by
    // position.
    ASSERT_EQ(lists.size(), expected.size()) << where;
    for (size_t i = 0; i < lists.size(); ++i)
        ExpectList(*lists[i], expected[i], known, where + ", list " + std::to_string(i));
    // The dataset-level accessors see only the top list, expected[0]. AllFiles also includes
    // nested lists when allFiles is given.
    EXPECT_EQ(known.Names(dataset.BamFilenames()), expected[0]) << where << ", BamFilenames";
    EXPECT_EQ(known.Names(dataset.ResolvedResourceIds()), expected[0])
        << where << ", ResolvedResourceIds";
    EXPECT_EQ(known.Names(dataset.AllFiles()), allFiles.empty() ? expected[0] : allFiles)
        << where << ", AllFiles";
    EXPECT_EQ(known.Names(dataset.BamFiles()), expected[0]) << where << ", BamFiles";
}

}  // namespace

TEST(DataSetTest, AResourceIdOpensOneFileThroughEveryAccessor)
{
    // A/a.xml lists reads.bam and holds a sub-dataset listing other.bam; B
    // and C list their reads.bam. Y is where saves are read back, elsewhere
    // and link (-> deep/inner) other places to save in.
    const TempDirectory dir;
    // X holds its own reads.bam and other.bam, so an id resolved against the working directory
    // instead of its set's folder shows up as X/....
    const KnownFiles known{dir};
    for (const std::string folder : {"Y", "elsewhere", "deep/inner"})
        std::filesystem::create_directories(dir.Path() / folder);
    // link leads to deep/inner, so a save through link must compute ids from the real directory.
    std::filesystem::create_directory_symlink(dir.Path() / "deep" / "inner", dir.Path() / "link");
    dir.Write("A/a.xml",
              SetXml("SubreadSet", Resource("reads.bam"),
                     "<DataSets>" + SetXml("SubreadSet", Resource("other.bam")) + "</DataSets>"));
    for (const std::string folder : {"B", "C"})
        dir.Write(folder + "/" + folder + ".xml", SetXml("SubreadSet", Resource("reads.bam")));
    // Program-made resources with bare ids; where they resolve depends on how they reach a
    // dataset.
    const ExternalResource reads{BamType, "reads.bam"};
    const ExternalResource other{BamType, "other.bam"};

    // The dataset made, and the list the resources entered through, asked
    // before anything else is.
    struct Made {
        DataSet dataset;
        // Taken before the std::move, then checked after it, so the list must stay at the same
        // address when the dataset moves.
        const ExternalResources* held;
    };
    struct Case {
        std::string name;
        std::function<Made()> make;  // run in X
        size_t held;                 // the held list's place among the lists
        std::vector<Files> lists;    // the intended files of every list
        Files allFiles = {};         // of AllFiles, when not those of the first list
    };
    const auto merged = [] {
        DataSet dataset{"../A/a.xml"};
        dataset += DataSet{"../C/C.xml"};
        return dataset;
    };
    const auto subDataSetsOfC = [] {
        DataSet sets{DataSetKind::SUBREAD};
        sets += DataSet{"../C/C.xml"};
        return sets;
    };
    // The list belongs to no dataset when C's resource and the program's reads join it. After the
    // setter installs it on A's set, C's entry still names C/reads.bam and the program's names
    // X/reads.bam, not A/reads.bam. Both orders are tried.
    const auto inStandaloneList = [&](const bool programMadeFirst) {
        return [&, programMadeFirst] {
            const DataSet c{"../C/C.xml"};
            ExternalResources list;
            if (programMadeFirst) list.Add(reads);
            list.Add(c.ExternalResources()[0]);
            if (!programMadeFirst) list.Add(reads);
            DataSet dataset{"../A/a.xml"};
            dataset.ExternalResources(list);
            const ExternalResources* held = &dataset.ExternalResources();
            return Made{std::move(dataset), held};
        };
    };
    const Case cases[]{
        {"read, with a sub-dataset in the document",
         [] {
             DataSet dataset{"../A/a.xml"};
             return Made{std::move(dataset), nullptr};
         },
         0,
         {{"A/reads.bam"}, {"A/other.bam"}}},
        {"Add on a held list",
         [&] {
             DataSet dataset{"../B/B.xml"};
             ExternalResources& list = dataset.ExternalResources();
             // Added straight to B's list, the program's other.bam names B/other.bam, unlike the
             // standalone-list cases.
             list.Add(other);
             list.Add(DataSet{"../C/C.xml"}.ExternalResources()[0]);
             return Made{std::move(dataset), &list};
         },
         0,
         {{"B/reads.bam", "B/other.bam", "C/reads.bam"}}},
        {"Add on a held list of nested resources",
         [&] {
             DataSet dataset{"../B/B.xml"};
             // The nested list sits under B's reads resource, at list position 1. Only AllFiles
             // sees it at dataset level.
             ExternalResources& nested = dataset.ExternalResources()[0].ExternalResources();
             nested.Add(other);
             return Made{std::move(dataset), &nested};
         },
         1,
         {{"B/reads.bam"}, {"B/other.bam"}},
         {"B/reads.bam", "B/other.bam"}},
        {"Add on the list of a sub-dataset in the document",
         [&] {
             DataSet dataset{"../A/a.xml"};
             DataSetBase& sub = dataset.SubDataSets()[0];
             // The sub-dataset read from A's document takes A's folder as its Path.
             EXPECT_EQ(known(sub.Path() + "/reads.bam"), "A/reads.bam");
             ExternalResources& list = sub.ExternalResources();
             list.Add(reads);
             return Made{std::move(dataset), &list};
         },
         1,
         {{"A/reads.bam"}, {"A/other.bam", "A/reads.bam"}}},
        {"+= of another set's list",
         [] {
             DataSet dataset{"../B/B.xml"};
             ExternalResources& list = dataset.ExternalResources();
             list += DataSet{"../C/C.xml"}.ExternalResources();
             return Made{std::move(dataset), &list};
         },
         0,
         {{"B/reads.bam", "C/reads.bam"}}},
        {"setter, with a list in no dataset: another set's first",
         inStandaloneList(false),
         0,
         {{"C/reads.bam", "X/reads.bam"}, {"A/other.bam"}}},
        {"setter, with a list in no dataset: the program's first",
         inStandaloneList(true),
         0,
         {{"X/reads.bam", "C/reads.bam"}, {"A/other.bam"}}},
        {"SubDataSets() +=, then Add on the list entered",
         [&] {
             DataSet dataset{"../A/a.xml"};
             dataset.SubDataSets() += subDataSetsOfC().SubDataSets();
             ExternalResources& list = dataset.SubDataSets()[1].ExternalResources();
             list.Add(other);
             return Made{std::move(dataset), &list};
         },
         2,
         {{"A/reads.bam"}, {"A/other.bam"}, {"C/reads.bam", "C/other.bam"}}},
        {"SubDataSets setter",
         [&] {
             DataSet dataset{"../A/a.xml"};
             dataset.SubDataSets(subDataSetsOfC().SubDataSets());
             const ExternalResources* held = &dataset.SubDataSets()[0].ExternalResources();
             return Made{std::move(dataset), held};
         },
         1,
         {{"A/reads.bam"}, {"C/reads.bam"}}},
        {"merge, then Add on the merged set's list",
         [&] {
             DataSet dataset = merged();
             ExternalResources& list = dataset.SubDataSets()[1].ExternalResources();
             list.Add(other);
             return Made{std::move(dataset), &list};
         },
         2,
         {{"A/reads.bam", "C/reads.bam"}, {"A/other.bam"}, {"C/reads.bam", "C/other.bam"}}},
        {"Children() and AddChild",
         [&] {
             DataSet dataset{"../B/B.xml"};
             const DataSet c{"../C/C.xml"};
             ExternalResources& list = dataset.ExternalResources();
             // Pushing shared pointers directly and calling AddChild both resolve like Add. C's
             // resource appears twice, since nothing removes the duplicate on these paths.
             list.Children().push_back(std::make_shared<ExternalResource>(other));
             list.Children().push_back(
                 std::make_shared<ExternalResource>(c.ExternalResources()[0]));
             list.AddChild(c.ExternalResources()[0]);
             return Made{std::move(dataset), &list};
         },
         0,
         {{"B/reads.bam", "B/other.bam", "C/reads.bam", "C/reads.bam"}}},
        {"copy",
         [&] {
             // The copy is checked without any later Add, so C's list holds only C/reads.bam.
             const DataSet source = merged();
             DataSet copy{source};
             const ExternalResources* held = &copy.SubDataSets()[1].ExternalResources();
             return Made{std::move(copy), held};
         },
         2,
         {{"A/reads.bam", "C/reads.bam"}, {"A/other.bam"}, {"C/reads.bam"}}},
        {"three deep from three folders, then Add at the bottom",
         [&] {
             DataSet b{"../B/B.xml"};
             b += DataSet{"../C/C.xml"};
             DataSet dataset{"../A/a.xml"};
             dataset += b;
             // SubDataSets()[1] is B's merged set, and its first sub-dataset is C's set.
             ExternalResources& list =
                 dataset.SubDataSets()[1].SubDataSets()[0].ExternalResources();
             list.Add(other);
             return Made{std::move(dataset), &list};
         },
         3,
         {{"A/reads.bam", "B/reads.bam", "C/reads.bam"},
          {"A/other.bam"},
          {"B/reads.bam", "C/reads.bam"},
          {"C/reads.bam", "C/other.bam"}}},
        {"made by the program",
         [&] {
             DataSet dataset{DataSetKind::SUBREAD};
             ExternalResources& list = dataset.ExternalResources();
             list.Add(reads);
             // Add and AddChild on a program-made set both resolve against X.
             list.AddChild(other);
             dataset.SubDataSets() += subDataSetsOfC().SubDataSets();
             return Made{std::move(dataset), &list};
         },
         0,
         {{"X/reads.bam", "X/other.bam"}, {"C/reads.bam"}}},
    };
    for (const Case& c : cases) {
        std::optional<Made> made;
        {
            const ScopedWorkingDirectory inX{dir.Path() / "X"};
            made = c.make();
            // The held list is checked before and after the whole dataset is queried, so querying
            // must not change what the held list resolves to.
            if (made->held) ExpectList(*made->held, c.lists[c.held], known, c.name + ", held");
            ExpectFiles(made->dataset, c.lists, c.allFiles, known, c.name);
            if (made->held)
                ExpectList(*made->held, c.lists[c.held], known, c.name + ", held, afterwards");
        }
        // The same answers are required from Y, another working directory.
        const ScopedWorkingDirectory inY{dir.Path() / "Y"};
        const DataSet& dataset = made->dataset;
        ExpectFiles(dataset, c.lists, c.allFiles, known, c.name + ", in Y");
        for (const int32_t pathMode : {0, 1}) {
            const std::string mode = ", path mode " + std::to_string(pathMode);
            for (const std::string place : {"A", "elsewhere", "link"}) {
                const std::string saved = dir.File(place + "/saved.xml");
                // Each save, in the set's folder, an unrelated one or through the link, in both
                // modes, must read back to the same files.
                dataset.Save(saved, pathMode);
                EXPECT_EQ(XmllintSays(saved), "") << c.name << mode;
                ExpectFiles(DataSet{saved}, c.lists, c.allFiles, known,
                            c.name + ", saved in " + place + mode);
            }
            std::ostringstream stream;
            dataset.SaveToStream(stream, pathMode);
            EXPECT_EQ(XmllintSays(dir.Write("Y/stream.xml", stream.str())), "") << c.name << mode;
            // FromXml gives the stream's set the working directory, Y, as its Path, so the written
            // ids must name the files from Y.
            ExpectFiles(DataSet::FromXml(stream.str()), c.lists, c.allFiles, known,
                        c.name + ", through a stream" + mode);
        }
    }
}

TEST(DataSetTest, ASavedDatasetReloadsFromAFolderReachedThroughALink)
{
    // link -> deep/inner; the set in data/run1 saved as link/out.xml must
    // name its file from deep/inner, where the saved file really is, and
    // saved as link/../up.xml from deep.
    const TempDirectory dir;
    std::filesystem::create_directories(dir.Path() / "data" / "run1");
    std::filesystem::create_directories(dir.Path() / "deep" / "inner");
    std::filesystem::create_directory_symlink(dir.Path() / "deep" / "inner", dir.Path() / "link");
    WriteBam(dir, "data/run1/a.bam", "rg_run1");
    dir.Write("data/run1/s.xml", SetXml("SubreadSet", Resource("a.bam")));

    const DataSet dataset{dir.File("data/run1/s.xml")};
    for (const std::string& saved : {dir.File("link/out.xml"), dir.File("link/../up.xml")}) {
        // link/out.xml lies physically in deep/inner, so ".." from it reaches deep, not the
        // temporary root.
        dataset.Save(saved, 1);
        const DataSet reloaded{saved};
        EXPECT_EQ(reloaded.BamFiles()[0].Header().ReadGroupIds(),
                  std::vector<std::string>{"rg_run1"})
            << saved;
        // The id is written relative, starting with '.', not made absolute.
        EXPECT_EQ(reloaded.ExternalResources()[0].ResourceId().front(), '.') << saved;
    }
}

TEST(DataSetTest, AllFilesWalksResourcesNestedAnyDepth)
{
    // Each level is one resource nested under the previous one's first resource.
    constexpr size_t depth = 100000;
    DataSet dataset{DataSetKind::REFERENCE};
    dataset.ExternalResources().Add(ExternalResource{"Text", "/r/0"});
    ExternalResource* current = &dataset.ExternalResources()[0];
    for (size_t i = 1; i <= depth; ++i) {
        current->ExternalResources().Add(ExternalResource{"Text", "/r/" + std::to_string(i)});
        // Add stores a copy, so the pointer is taken from the list after each Add and not from the
        // temporary passed in.
        current = &current->ExternalResources()[0];
    }
    const std::vector<std::string> files = dataset.AllFiles();
    ASSERT_EQ(files.size(), depth + 1);
    EXPECT_EQ(files.front(), "/r/0");
    // Absolute ids come back unchanged, outermost first and innermost last.
    EXPECT_EQ(files.back(), "/r/" + std::to_string(depth));
}
