/*
 * Tests how BamRecord reads hole number, query start and end, movie name, read group and record
 * type from its tags, its read group or its read name, and how it rebuilds the name from them.
 * Records come from Named, which sets only the name, optionally with a header from
 * HeaderWithReadGroup holding read group '1a2b' of movie 'movieX'. Numbers that do not fit in
 * signed 32 bits, whether from a name or from a uint32 tag, must throw std::out_of_range with the
 * text that RangeErrorText builds and ExpectNumberOrRangeError checks. Other failures are compared
 * with the exact runtime_error text after the kRecordError prefix.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <variant>

#include "rellix/record/BamRecord.h"
#include "rellix/testing/Fixtures.h"

namespace Nuvora {
namespace BAM {
namespace {

using testing::ErrorOf;

constexpr const char* kRecordError = "[rellix] BAM record ERROR: ";

BamRecord Named(const std::string& name, BamHeader header = {})
{
    // Without an 'RG' tag the record has no usable read group, so type and movie name fall back to
    // the name.
    BamRecord record{std::move(header)};
    record.Impl().SetName(name);
    return record;
}

/// The record's range error for a number of its name or tags: `what` names
/// the field and its value ("hole number 3000000000").
std::string RangeErrorText(const std::string& what, const std::string& name)
{
    // For example, what 'hole number 3000000000' and name 'm/3000000000/0_1' give the prefix, then
    // "hole number 3000000000 of record 'm/3000000000/0_1' does not fit in signed 32 bits".
    return std::string{kRecordError} + what + " of record '" + name +
           "' does not fit in signed 32 bits";
}

/// A getter's value, or the text of the value its range error names.
using NumberOrRangeError = std::variant<int32_t, std::string>;

/// The getter gives the value expected, or throws the record's range error
/// for the field ("query start") and the value expected.
template <typename Get>
void ExpectNumberOrRangeError(const Get& get, const NumberOrRangeError& expected,
                              const std::string& field, const std::string& name)
{
    // An int32 alternative means the getter must return that value. A string alternative means the
    // getter must throw, and the string is the out-of-range value exactly as written in the name
    // or tag.
    if (const auto* value = std::get_if<int32_t>(&expected)) {
        EXPECT_EQ(get(), *value);
        return;
    }
    EXPECT_EQ(ErrorOf<std::out_of_range>(get),
              RangeErrorText(field + " " + std::get<std::string>(expected), name));
}

/// A header holding read group "1a2b" of movie "movieX" with the read type.
BamHeader HeaderWithReadGroup(const std::string& readType)
{
    BamHeader header;
    ReadGroupRecord readGroup{"1a2b"};
    // The group is added even for an empty read type; UpdateNameByType uses an empty read type to
    // mean that no 'RG' tag is set.
    readGroup.SetMovieName("movieX").SetReadType(readType);
    header.AddReadGroup(readGroup);
    return header;
}

TEST(BamRecordNamesTest, ValuesFromTheReadNameWithoutTags)
{
    struct Case {
        std::string name;
        int32_t holeNumber;
        int32_t queryStart;
        int32_t queryEnd;
    };
    // Parsing follows std::stoll, so '42abc' reads as 42 and ' 7' skips its leading space. A third
    // field that is not exactly two '_'-separated parts, or a name with two or four fields, gives
    // 0 for both bounds. A bound that does not begin with a number gives 0 for that bound alone,
    // as in a_5.
    for (const Case& c : std::vector<Case>{{"m1/42/100_2000", 42, 100, 2000},
                                           {"m1/42", 42, 0, 0},
                                           {"m1/42abc", 42, 0, 0},
                                           {"m1/ 7/1_2", 7, 1, 2},
                                           {"m1/42/100_2000/extra", 42, 0, 0},
                                           {"m1/42/100_2000_3", 42, 0, 0},
                                           {"m1/42/a_5", 42, 0, 5},
                                           {"m1/42/_", 42, 0, 0}}) {
        SCOPED_TRACE(c.name);
        const BamRecord record = Named(c.name);
        EXPECT_EQ(record.MovieName(), "m1");
        EXPECT_EQ(record.HoleNumber(), c.holeNumber);
        EXPECT_EQ(record.QueryStart(), c.queryStart);
        EXPECT_EQ(record.QueryEnd(), c.queryEnd);
        // With no read group, and no 'transcript' prefix or '/ccs' in the name, the type is
        // UNKNOWN.
        EXPECT_EQ(record.Type(), RecordType::UNKNOWN);
    }
}

TEST(BamRecordNamesTest, MalformedNamesAndHoleNumbers)
{
    // A name without a second '/'-separated field has no hole number; the empty name also splits
    // into fewer than two fields.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Named("m1").HoleNumber(); }),
              std::string{kRecordError} + "malformed record name: m1");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Named("").HoleNumber(); }),
              std::string{kRecordError} + "malformed record name: ");
    // A hole field that does not begin with a number is reported as invalid, not read as 0.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Named("m1/x/0_1").HoleNumber(); }),
              std::string{kRecordError} + "invalid hole number: 'x'");
    // The movie name needs at least one field: the empty name has none, while '/5' has an empty
    // first field and gives an empty movie name.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Named("").MovieName(); }),
              std::string{kRecordError} + "has malformed name: ''");
    EXPECT_EQ(Named("/5").MovieName(), "");
}

TEST(BamRecordNamesTest, TagsWinOverTheName)
{
    BamRecord record = Named("m1/42/0_1");
    // Each integer tag kind is accepted: an int32 hole, a uint16 start and an int8 end of -1, each
    // overriding the name's 42, 0 and 1.
    record.Impl().AddTag("zm", Tag{int32_t{12}});
    record.Impl().AddTag("qs", Tag{uint16_t{300}});
    record.Impl().AddTag("qe", Tag{int8_t{-1}});
    EXPECT_EQ(record.HoleNumber(), 12);
    EXPECT_EQ(record.QueryStart(), 300);
    EXPECT_EQ(record.QueryEnd(), -1);

    // A text 'qs' is no integer, and its conversion throws instead of falling back to the name.
    record.Impl().EditTag("qs", Tag{std::string{"x"}});
    EXPECT_THROW(record.QueryStart(), std::runtime_error);
}

TEST(BamRecordNamesTest, QuerySpansBeyond32BitsAreTheRecordsRangeError)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        std::string name;
        TagMap tags;
        NumberOrRangeError start;
        NumberOrRangeError end;
    };
    // In turn: both name bounds above int32; the exact int32 limits, which fit; one bound just
    // below the minimum and one beyond even int64, whose error repeats the text as written; uint32
    // tags above and at the maximum; and a uint32 start of 2147483648, with the end still read
    // from the name as 1.
    const std::vector<Case> cases{
        {"m/1/3000000000_3000000100", {}, "3000000000", "3000000100"},
        {"m/1/2147483647_-2147483648", {}, kMax, kMin},
        {"m/1/-2147483649_99999999999999999999", {}, "-2147483649", "99999999999999999999"},
        {"m/1/0_1",
         {{"qs", Tag{uint32_t{3000000000}}}, {"qe", Tag{uint32_t{2147483647}}}},
         "3000000000",
         kMax},
        {"m/1/0_1", {{"qs", Tag{uint32_t{2147483648}}}}, "2147483648", 1},
        // Of two "qs" fields the first answers; the second is never read.
        {"m/1/0_1", {{"qs", Tag{int32_t{5}}}, {"qs", Tag{uint32_t{3000000000}}}}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BamRecord record = Named(c.name);
        record.Impl().SetTags(c.tags);
        ExpectNumberOrRangeError([&] { return record.QueryStart(); }, c.start, "query start",
                                 c.name);
        ExpectNumberOrRangeError([&] { return record.QueryEnd(); }, c.end, "query end", c.name);
    }
}

TEST(BamRecordNamesTest, HoleNumbersBeyond32BitsAreTheRecordsRangeError)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        std::string name;
        TagMap tags;
        NumberOrRangeError hole;
    };
    // Hole numbers follow the same rules. From the name, 2147483647 fits, while 2147483648,
    // 3000000000, -2147483649 and a 20-digit value do not. A uint32 'zm' tag throws for any value
    // above 2147483647, up to 4294967295.
    const std::vector<Case> cases{
        {"m/3000000000/0_1", {}, "3000000000"},
        {"m/99999999999999999999", {}, "99999999999999999999"},
        {"m/-2147483649/0_1", {}, "-2147483649"},
        {"m/2147483647/0_1", {}, kMax},
        {"m/2147483648/0_1", {}, "2147483648"},
        {"m/1/0_1", {{"zm", Tag{uint32_t{3000000000}}}}, "3000000000"},
        {"m/1/0_1", {{"zm", Tag{uint32_t{4294967295}}}}, "4294967295"},
        {"m/1/0_1", {{"zm", Tag{uint32_t{2147483648}}}}, "2147483648"},
        {"m/1/0_1", {{"zm", Tag{uint32_t{2147483647}}}}, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BamRecord record = Named(c.name);
        record.Impl().SetTags(c.tags);
        ExpectNumberOrRangeError([&] { return record.HoleNumber(); }, c.hole, "hole number",
                                 c.name);
    }
}

TEST(BamRecordNamesTest, ReadsOfNamesWithNumbersBeyond32BitsAreTheRecordsRangeError)
{
    // The read parses the name itself, whatever the tags hold.
    struct Case {
        std::string name;
        std::string fault;
    };
    // A ccs name has no query bounds, so only its hole number can be out of range.
    const std::vector<Case> cases{
        {"m/3000000000/0_4", "hole number 3000000000"},
        {"m/-99999999999/ccs", "hole number -99999999999"},
        {"m/3/0_99999999999", "query end 99999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BamRecord record = Named(c.name);
        record.Impl().SetSequenceAndQualities("AACG", "!+5?");
        // The setters store in-range 'zm', 'qs' and 'qe' tags and rebuild the name. Setting the
        // name again afterwards puts back the out-of-range number, so only the name holds it.
        record.HoleNumber(3).QueryStart(0).QueryEnd(4);
        record.Impl().SetName(c.name);
        record.SignalToNoise({1, 2, 3, 4}).ReadAccuracy(0.9f).LocalContextFlags(3);
        record.Map(0, 10, Data::Strand::FORWARD, Data::Cigar::FromStdString("4="), 60);
        const std::string expected = RangeErrorText(c.fault, c.name);
        // Both conversions check the name's numbers themselves, throwing the range error for the
        // name even though every tag holds an in-range value.
        EXPECT_EQ(ErrorOf<std::out_of_range>([&] { record.ToRead("m"); }), expected);
        EXPECT_EQ(ErrorOf<std::out_of_range>([&] { record.ToMappedRead("m", 0, false, false); }),
                  expected);
    }
}

TEST(BamRecordNamesTest, TypeFromTheNameWhenThereIsNoReadGroup)
{
    struct Case {
        std::string name;
        RecordType type;
    };
    // 'transcripts' matches because only the prefix 'transcript' is tested; 'x/transcript/9'
    // neither starts with it nor contains '/ccs'.
    for (const Case& c : std::vector<Case>{{"m1/42/ccs", RecordType::CCS},
                                           {"m1/42/ccs/fwd", RecordType::CCS},
                                           {"transcript/9", RecordType::TRANSCRIPT},
                                           {"transcripts", RecordType::TRANSCRIPT},
                                           {"x/transcript/9", RecordType::UNKNOWN},
                                           {"m1/42/0_10", RecordType::UNKNOWN}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Named(c.name).Type(), c.type);
    }

    // An "RG" the header lacks, or one that is no text, leaves the name to decide.
    BamRecord unknownGroup = Named("m1/42/ccs");
    // Looking up group 'beef' fails because the header lacks it; Type catches that failure and
    // falls back to the name.
    unknownGroup.Impl().AddTag("RG", Tag{std::string{"beef"}});
    EXPECT_EQ(unknownGroup.Type(), RecordType::CCS);
    BamRecord numberGroup = Named("transcript/1");
    // An integer 'RG' makes ReadGroupId throw boost::bad_get; Type catches that as a
    // std::exception and still decides by the name.
    numberGroup.Impl().AddTag("RG", Tag{int32_t{5}});
    EXPECT_EQ(numberGroup.Type(), RecordType::TRANSCRIPT);
    EXPECT_THROW(numberGroup.ReadGroupId(), boost::bad_get);
}

TEST(BamRecordNamesTest, QuerySpanOfCcsAndTranscriptsNeedsTags)
{
    // CCS and transcript names carry no span, so without 'qs' or 'qe' tags the getters throw
    // rather than return 0.
    const std::string noStart = std::string{kRecordError} + "no query start is available for ";
    const std::string noEnd = std::string{kRecordError} + "no query end is available for ";
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Named("m1/42/ccs").QueryStart(); }),
              noStart + "CCS read type");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Named("m1/42/ccs").QueryEnd(); }),
              noEnd + "CCS read type");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Named("transcript/9").QueryStart(); }),
              noStart + "transcript read type");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Named("transcript/9").QueryEnd(); }),
              noEnd + "transcript read type");

    BamRecord tagged = Named("m1/42/ccs");
    // A tag answers even for a CCS name.
    tagged.Impl().AddTag("qs", Tag{int32_t{4}});
    EXPECT_EQ(tagged.QueryStart(), 4);
}

TEST(BamRecordNamesTest, TypeFromTheReadGroup)
{
    struct Case {
        std::string readType;
        RecordType type;
    };
    // Read types match case-sensitively, so 'subread' and the empty type give UNKNOWN, and
    // POLYMERASE maps to ZMW.
    for (const Case& c : std::vector<Case>{{"SUBREAD", RecordType::SUBREAD},
                                           {"ZMW", RecordType::ZMW},
                                           {"POLYMERASE", RecordType::ZMW},
                                           {"HQREGION", RecordType::HQREGION},
                                           {"CCS", RecordType::CCS},
                                           {"SCRAP", RecordType::SCRAP},
                                           {"TRANSCRIPT", RecordType::TRANSCRIPT},
                                           {"subread", RecordType::UNKNOWN},
                                           {"", RecordType::UNKNOWN}}) {
        SCOPED_TRACE(c.readType);
        // The read group decides over a name that says otherwise.
        BamRecord record = Named("m1/42/ccs", HeaderWithReadGroup(c.readType));
        record.Impl().AddTag("RG", Tag{std::string{"1a2b"}});
        EXPECT_EQ(record.Type(), c.type);
    }
}

TEST(BamRecordNamesTest, ReadGroupAccess)
{
    BamRecord record = Named("m1/42/0_10", HeaderWithReadGroup("SUBREAD"));
    // Without an 'RG' tag the id is empty, and the header lookup of that empty id fails with
    // nothing after the message.
    EXPECT_EQ(record.ReadGroupId(), "");
    const std::string notFound = "[rellix] BAM header ERROR: read group ID not found: ";
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.ReadGroup(); }), notFound);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.ReadGroupBaseId(); }), notFound);

    record.Impl().AddTag("zm", Tag{int32_t{42}});
    record.Impl().AddTag("qs", Tag{int32_t{0}});
    record.Impl().AddTag("qe", Tag{int32_t{10}});
    // Setting a read group stores its full id, here with barcodes 3 and 4 appended. It also
    // rebuilds the name from movieX of the group and the tags 42, 0 and 10.
    record.ReadGroup(ReadGroupRecord{"1a2b", ReadGroupRecord::BarcodePair{3, 4}});
    EXPECT_EQ(record.ReadGroupId(), "1a2b/3--4");
    EXPECT_EQ(record.ReadGroup().MovieName(), "movieX");
    EXPECT_EQ(record.ReadGroupBaseId(), "1a2b");
    // The numeric id is the base id read as hexadecimal, 0x1a2b.
    EXPECT_EQ(record.ReadGroupNumericId(), 0x1a2b);
    EXPECT_EQ(record.MovieName(), "movieX");
    EXPECT_EQ(record.FullName(), "movieX/42/0_10");

    // The 'RG' tag is written before the name is rebuilt, so when rebuilding fails on the unknown
    // group the tag still reads 'cafe' and later lookups fail too.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.ReadGroupId("cafe"); }), notFound + "cafe");
    EXPECT_EQ(record.ReadGroupId(), "cafe");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.MovieName(); }), notFound + "cafe");

    BamHeader header;
    header.AddReadGroup(ReadGroupRecord{"zz"});
    BamRecord notHex = Named("m1/1/0_1", header);
    notHex.Impl().AddTag("RG", Tag{std::string{"zz"}});
    // A base id that is not hexadecimal throws std::invalid_argument.
    EXPECT_THROW(notHex.ReadGroupNumericId(), std::invalid_argument);
}

TEST(BamRecordNamesTest, UpdateNameByType)
{
    struct Case {
        std::string readType;  // empty: no read group
        std::string oldName;
        bool holeNumber;
        bool queryEnd;
        std::string newName;
    };
    // An empty read type leaves the record without 'RG', so type and movie come from the old name;
    // otherwise the read group gives movieX. A missing 'zm' or 'qe' tag becomes '?'. A CCS name
    // keeps only a '/fwd' or '/rev' suffix of the old name, and a transcript name is 'transcript/'
    // followed by the hole.
    for (const Case& c :
         std::vector<Case>{{"SUBREAD", "x", true, true, "movieX/42/100_2000"},
                           {"SUBREAD", "x", true, false, "movieX/42/100_?"},
                           {"SCRAP", "x", false, true, "movieX/?/100_2000"},
                           {"CCS", "m1/42/ccs/rev", true, true, "movieX/42/ccs/rev"},
                           {"CCS", "m1/42/ccs/fwd", true, true, "movieX/42/ccs/fwd"},
                           {"CCS", "m1/42/ccs/other", true, true, "movieX/42/ccs"},
                           {"TRANSCRIPT", "x", true, true, "transcript/42"},
                           {"TRANSCRIPT", "x", false, true, "transcript/?"},
                           {"", "m1/42/ccs/rev", true, true, "m1/42/ccs/rev"},
                           {"", "m1/5/0_1", true, true, "m1/42/100_2000"}}) {
        SCOPED_TRACE(c.readType + " " + c.oldName);
        BamRecord record = Named(c.oldName, HeaderWithReadGroup(c.readType));
        if (!c.readType.empty()) record.Impl().AddTag("RG", Tag{std::string{"1a2b"}});
        if (c.holeNumber) record.Impl().AddTag("zm", Tag{int32_t{42}});
        record.Impl().AddTag("qs", Tag{int32_t{100}});
        if (c.queryEnd) record.Impl().AddTag("qe", Tag{int32_t{2000}});
        record.UpdateName();
        EXPECT_EQ(record.FullName(), c.newName);
    }
}

TEST(BamRecordNamesTest, QuerySpanSettersRebuildTheName)
{
    BamRecord record = Named("m1/3/0_10");
    record.Impl().AddTag("zm", Tag{int32_t{3}});
    // Each span setter rebuilds the name at once, so after setting only the start the end shows
    // '?' rather than the old name's 10.
    record.QueryStart(5);
    EXPECT_EQ(record.FullName(), "m1/3/5_?");
    EXPECT_EQ(record.QueryEnd(9).FullName(), "m1/3/5_9");
    EXPECT_EQ(record.Impl().TagValue("qe"), Tag{int32_t{9}});

    // The tag stays stored when rebuilding the name fails.
    BamRecord unnamed = Named("");
    // With no read group and an empty name, rebuilding the name throws on the movie name, after
    // the 'qs' tag has already been stored.
    EXPECT_THROW(unnamed.QueryStart(1), std::runtime_error);
    EXPECT_EQ(unnamed.Impl().TagValue("qs"), Tag{int32_t{1}});
}

}  // namespace
}  // namespace BAM
}  // namespace Nuvora
