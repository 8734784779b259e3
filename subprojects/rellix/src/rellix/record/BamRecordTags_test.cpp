/*
 * Unit tests for the typed tag accessors of BamRecord. A table pairs every presence test with its
 * lowercase tag name, which the tests also pass to Impl() to read the stored Tag, so each setter
 * case can check the stored value, that it is the only tag, and that only its own presence test
 * turns true. Further tests cover replacing a tag, barcode range and shape checks, photon scaling,
 * how frame tags take a coder from the read group or fall back without one, the SC and SZ
 * mappings, and the errors for missing or mistyped tags.
 */
#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <variant>

#include "data/V1FrameEncoder.h"
#include "data/V2FrameEncoder.h"
#include "rellix/record/BamRecord.h"
#include "rellix/testing/Fixtures.h"

namespace Nuvora {
namespace BAM {
namespace {

using Data::FrameEncoder;
using Data::Frames;
using Data::QualityValues;
using testing::ErrorOf;

using Presence = bool (BamRecord::*)() const;

/// Every presence test with the label of its tag.
const std::vector<std::pair<Presence, std::string>> kPresenceTests{
    {&BamRecord::HasPvQualities, "pv"},       {&BamRecord::HasPtBases, "pt"},
    {&BamRecord::HasBarcodeQuality, "bq"},    {&BamRecord::HasBarcodes, "bc"},
    {&BamRecord::HasLocalContextFlags, "cx"}, {&BamRecord::HasDeletionQV, "dq"},
    {&BamRecord::HasDeletionTag, "dt"},       {&BamRecord::HasHoleNumber, "zm"},
    {&BamRecord::HasFiFrames, "fi"},          {&BamRecord::HasFpFrames, "fp"},
    {&BamRecord::HasInsertionQV, "iq"},       {&BamRecord::HasIPD, "ip"},
    {&BamRecord::HasPqQualities, "pq"},       {&BamRecord::HasMergeQV, "mq"},
    {&BamRecord::HasNpValue, "np"},           {&BamRecord::HasPaPhotons, "pa"},
    {&BamRecord::HasPsPhotons, "ps"},         {&BamRecord::HasPmPhotons, "pm"},
    {&BamRecord::HasPiPhotons, "pi"},         {&BamRecord::HasPdFrames, "pd"},
    {&BamRecord::HasPulseCall, "pc"},         {&BamRecord::HasPxFrames, "px"},
    {&BamRecord::HasPulseExclusion, "pe"},    {&BamRecord::HasPgQualities, "pg"},
    {&BamRecord::HasPulseWidth, "pw"},        {&BamRecord::HasQueryEnd, "qe"},
    {&BamRecord::HasWeValue, "we"},           {&BamRecord::HasQueryStart, "qs"},
    {&BamRecord::HasWsValue, "ws"},           {&BamRecord::HasReadAccuracy, "rq"},
    {&BamRecord::HasRiFrames, "ri"},          {&BamRecord::HasRpFrames, "rp"},
    {&BamRecord::HasScValue, "sc"},           {&BamRecord::HasSzValue, "sz"},
    {&BamRecord::HasSignalToNoise, "sn"},     {&BamRecord::HasStartFrame, "sf"},
    {&BamRecord::HasSubstitutionQV, "sq"},    {&BamRecord::HasSubstitutionTag, "st"}};

/// The optional-field bytes of a record as text.
std::string OptionalBytes(const BamRecord& record)
{
    // bam_get_aux and bam_get_l_aux are htslib macros for the start and length of the aux block,
    // the encoded tags in stored order, which lets tests check byte layout and tag order.
    const bam1_t* raw = record.Impl().RawData();
    return std::string(reinterpret_cast<const char*>(bam_get_aux(raw)), bam_get_l_aux(raw));
}

/// A record of read group "1a2b" whose IPD codec is "CodecV2/3/5" and whose
/// pulse-width codec is the given one (with the V1 coder).
BamRecord RecordWithCodecs(FrameCodec pulseWidthCodec = FrameCodec::V1)
{
    // Codecs and coders are set separately, so a test can give pulse width a RAW codec while it
    // still holds a V1 coder.
    ReadGroupRecord readGroup{"1a2b"};
    readGroup.SetIpdCodec(FrameCodec::V2)
        .SetIpdFrameEncoder(FrameEncoder{Data::V2FrameEncoder{3, 5}})
        .SetPulseWidthCodec(pulseWidthCodec)
        .SetPulseWidthFrameEncoder(FrameEncoder{Data::V1FrameEncoder{}});
    BamHeader header;
    header.AddReadGroup(readGroup);
    BamRecord record{header};
    // The tests below rely on ReadGroup() resolving this RG value to the group added above.
    record.Impl().AddTag("RG", Tag{std::string{"1a2b/1--2"}});
    return record;
}

TEST(BamRecordTagsTest, DefaultRecordHasNoTags)
{
    const BamRecord record;
    for (const auto& [presence, label] : kPresenceTests)
        EXPECT_FALSE((record.*presence)()) << label;
    // Only these three getters default a missing tag to 0; the rest throw, and the messages show a
    // missing tag reads as boost::blank.
    EXPECT_EQ(record.BarcodeQuality(), 0);
    EXPECT_EQ(record.WeValue(), 0);
    EXPECT_EQ(record.WsValue(), 0);
    const std::string noValue = "[rellix] tag ERROR: cannot convert type boost::blank to ";
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.LocalContextFlags(); }),
              noValue + "unsigned char");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.NpValue(); }), noValue + "int");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.ScValue(); }), noValue + "unsigned char");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.SzValue(); }), noValue + "unsigned char");
    // ReadAccuracy and SignalToNoise fail inside boost::get rather than in a Tag conversion, hence
    // the different exception type.
    EXPECT_EQ(ErrorOf<boost::bad_get>([&] { record.ReadAccuracy(); }),
              "boost::bad_get: failed value get using boost::get");
    EXPECT_THROW(record.SignalToNoise(), boost::bad_get);
}

TEST(BamRecordTagsTest, EachSetterStoresItsTagAsSpecified)
{
    const QualityValues qualities{0, 10, 93};
    const Frames frames{5, 100, 1000};
    // The V1 bytes are widened to uint16 so they can be compared with the raw frame data below.
    const std::vector<uint16_t> v1Codes = [&] {
        std::vector<uint16_t> codes;
        for (uint8_t code : Frames::Encode(frames)) codes.push_back(code);
        return codes;
    }();
    struct Case {
        std::string label;
        std::function<void(BamRecord&)> set;
        Tag stored;
    };
    // These records have no read group, so the codec-taking frame setters fall back to the V1
    // coder, which is why FP with V1 and RI with V2 both expect Frames::Encode. SC's char 'A' is
    // stored as int32 65, and SZ's 0x153 keeps only its low byte 0x53.
    const std::vector<Case> cases{
        {"pv", [&](BamRecord& r) { r.PvQualities(qualities); }, Tag{std::string{"!+~"}}},
        {"pt", [](BamRecord& r) { r.PtBases("ACg"); }, Tag{std::string{"ACg"}}},
        {"bq", [](BamRecord& r) { r.BarcodeQuality(200); }, Tag{uint8_t{200}}},
        {"bc",
         [](BamRecord& r) {
             r.Barcodes({1, 2});
         },
         Tag{std::vector<uint16_t>{1, 2}}},
        {"cx", [](BamRecord& r) { r.LocalContextFlags(3); }, Tag{uint8_t{3}}},
        {"dq", [&](BamRecord& r) { r.DeletionQV(qualities); }, Tag{std::string{"!+~"}}},
        {"dt", [](BamRecord& r) { r.DeletionTag("NN"); }, Tag{std::string{"NN"}}},
        {"zm", [](BamRecord& r) { r.HoleNumber(5); }, Tag{int32_t{5}}},
        {"fi", [&](BamRecord& r) { r.FiFrames(frames, FrameCodec::RAW); }, Tag{frames.Data()}},
        {"fp", [&](BamRecord& r) { r.FpFrames(frames, FrameCodec::V1); },
         Tag{Frames::Encode(frames)}},
        {"iq", [&](BamRecord& r) { r.InsertionQV(qualities); }, Tag{std::string{"!+~"}}},
        {"ip", [&](BamRecord& r) { r.IPD(frames, FrameEncoding::UNENCODED); }, Tag{frames.Data()}},
        {"pq", [&](BamRecord& r) { r.PqQualities(qualities); }, Tag{std::string{"!+~"}}},
        {"mq", [&](BamRecord& r) { r.MergeQV(qualities); }, Tag{std::string{"!+~"}}},
        {"np", [](BamRecord& r) { r.NpValue(-4); }, Tag{int32_t{-4}}},
        {"pa",
         [](BamRecord& r) {
             // Tenfold and then truncated: 1.5, 0.25 and 3.0 become 15, 2 and 30; PM's 0.99
             // becomes 9.
             r.PaPhotons(std::vector<float>{1.5f, 0.25f, 3.0f});
         },
         Tag{std::vector<uint16_t>{15, 2, 30}}},
        {"ps", [](BamRecord& r) { r.PsPhotons(std::vector<uint16_t>{7}); },
         Tag{std::vector<uint16_t>{7}}},
        {"pm", [](BamRecord& r) { r.PmPhotons(std::vector<float>{0.99f}); },
         Tag{std::vector<uint16_t>{9}}},
        {"pi", [](BamRecord& r) { r.PiPhotons(std::vector<uint16_t>{}); },
         Tag{std::vector<uint16_t>{}}},
        {"pd", [&](BamRecord& r) { r.PdFrames(frames, FrameEncoding::ENCODED); },
         Tag{Frames::Encode(frames)}},
        {"pc", [](BamRecord& r) { r.PulseCall("ACgt"); }, Tag{std::string{"ACgt"}}},
        {"px", [&](BamRecord& r) { r.PxFrames(frames, FrameEncoding::UNENCODED); },
         Tag{frames.Data()}},
        {"pe",
         [](BamRecord& r) {
             r.PulseExclusion({0, 1, 0});
         },
         Tag{std::vector<uint8_t>{0, 1, 0}}},
        {"pg", [&](BamRecord& r) { r.PgQualities(qualities); }, Tag{std::string{"!+~"}}},
        {"pw", [&](BamRecord& r) { r.PulseWidth(frames, FrameCodec::RAW); }, Tag{frames.Data()}},
        {"we", [](BamRecord& r) { r.WeValue(9); }, Tag{int32_t{9}}},
        {"ws", [](BamRecord& r) { r.WsValue(-9); }, Tag{int32_t{-9}}},
        {"rq", [](BamRecord& r) { r.ReadAccuracy(0.75f); }, Tag{0.75f}},
        {"ri", [&](BamRecord& r) { r.RiFrames(frames, FrameCodec::V2); },
         Tag{Frames::Encode(frames)}},
        {"rp", [&](BamRecord& r) { r.RpFrames(frames, FrameCodec::RAW); }, Tag{frames.Data()}},
        {"sc", [](BamRecord& r) { r.ScValue('A'); }, Tag{int32_t{65}}},
        {"sz", [](BamRecord& r) { r.SzValue(int32_t{0x153}); }, Tag{uint8_t{0x53}}},
        {"sn",
         [](BamRecord& r) {
             r.SignalToNoise({1.5f, 2, 3, 4});
         },
         Tag{std::vector<float>{1.5f, 2, 3, 4}}},
        {"sf",
         [](BamRecord& r) {
             r.StartFrame({1, 70000});
         },
         Tag{std::vector<uint32_t>{1, 70000}}},
        {"sq", [&](BamRecord& r) { r.SubstitutionQV(qualities); }, Tag{std::string{"!+~"}}},
        {"st", [](BamRecord& r) { r.SubstitutionTag("AC"); }, Tag{std::string{"AC"}}}};
    // If encoding left these frames unchanged, a raw store and an encoded store would look alike
    // and the frame cases would prove nothing.
    ASSERT_NE(v1Codes, frames.Data());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BamRecord record;
        // A name is set so the test can confirm that writing tags leaves the read name intact.
        record.Impl().SetName("m1/42/0_10");
        c.set(record);
        // The label doubles as the tag name, so the stored Tag is read back directly and compared
        // in type and value.
        EXPECT_EQ(record.Impl().TagValue(c.label), c.stored);
        EXPECT_EQ(record.Impl().Tags().size(), 1u);
        EXPECT_EQ(record.FullName(), "m1/42/0_10");
        // qe and qs have no case here, so their presence tests must stay false throughout.
        for (const auto& [presence, label] : kPresenceTests)
            EXPECT_EQ((record.*presence)(), label == c.label) << label;
    }
}

TEST(BamRecordTagsTest, SettingATagAgainReplacesItAtTheEnd)
{
    BamRecord record;
    // DQ is set first and then again last; the second set must replace the first, not add another.
    record.DeletionQV(QualityValues{1}).HoleNumber(3).NpValue(2).DeletionQV(QualityValues{2, 3});
    const std::string bytes = OptionalBytes(record);
    // A Z-type tag holding qualities 2 and 3 in FASTQ form ('#' and '$') and its terminating NUL;
    // the explicit length keeps the NUL in the string.
    const std::string dq{"dqZ#$\0", 6};
    EXPECT_TRUE(bytes.ends_with(dq));
    // find returns the first "dqZ", so its sitting at the end shows the earlier DQ entry is gone
    // and the replacement went to the end.
    EXPECT_EQ(bytes.find("dqZ"), bytes.size() - dq.size());
    // Replacing DQ must not disturb the tags written in between.
    EXPECT_EQ(record.HoleNumber(), 3);
}

TEST(BamRecordTagsTest, Barcodes)
{
    BamRecord record;
    record.Barcodes({1, 2});
    EXPECT_TRUE(record.HasBarcodes());
    EXPECT_EQ(record.Barcodes(), (std::pair<int16_t, int16_t>{1, 2}));
    EXPECT_EQ(record.BarcodeForward(), 1);
    EXPECT_EQ(record.BarcodeReverse(), 2);
    // 32767 is the largest barcode that survives the int16 return.
    record.Barcodes({0, 32767});
    EXPECT_EQ(record.Barcodes(), (std::pair<int16_t, int16_t>{0, 32767}));

    BamRecord unset;
    // The negative value fails in the setter's numeric_cast, and the next check confirms no tag
    // was written.
    EXPECT_EQ(ErrorOf<boost::numeric::negative_overflow>([&] {
                  unset.Barcodes({-1, 2});
              }),
              "bad numeric conversion: negative overflow");
    EXPECT_FALSE(unset.HasBarcodes());
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { unset.BarcodeForward(); }),
              "[rellix] BAM record ERROR: barcode tag (bc) was requested but is missing");

    const std::string malformed =
        "[rellix] BAM record ERROR: barcode tag (bc) is malformed: should be a uint16_t array of "
        "size==2.";
    // Too long, too short, the wrong element type and a scalar all share the one malformed
    // message.
    for (const Tag& tag : {Tag{std::vector<uint16_t>{1, 2, 3}}, Tag{std::vector<uint16_t>{1}},
                           Tag{std::vector<int32_t>{1, 2}}, Tag{uint16_t{1}}}) {
        BamRecord bad;
        bad.Impl().AddTag("bc", tag);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { bad.Barcodes(); }), malformed) << tag;
    }
    BamRecord big;
    // 40000 fits the stored uint16 but not the int16 result, so reading either barcode throws.
    big.Impl().AddTag("bc", Tag{std::vector<uint16_t>{40000, 1}});
    EXPECT_EQ(ErrorOf<boost::numeric::positive_overflow>([&] { big.BarcodeReverse(); }),
              "bad numeric conversion: positive overflow");
}

TEST(BamRecordTagsTest, PhotonsAreTenTimesTheValueCutTo16Bits)
{
    BamRecord record;
    // -0.5 wraps to 65531, 10000 becomes 100000 mod 65536 = 34464, 6553.6 reaches 65536 and wraps
    // to 0, and 1e30 also gives 0.
    record.PaPhotons(std::vector<float>{1.5f, 0.25f, 3.0f, -0.5f, 10000.0f, 6553.6f, 1e30f});
    EXPECT_EQ(record.Impl().TagValue("pa").ToUInt16Array(),
              (std::vector<uint16_t>{15, 2, 30, 65531, 34464, 0, 0}));

    // Every 16-bit value survives the division and multiplication by 10.
    std::vector<float> values;
    // v / 10 is rounded to a float, yet multiplying back by 10 and truncating must still land on v
    // for every 16-bit value.
    for (uint32_t v = 0; v <= 65535; ++v) values.push_back(static_cast<float>(v) / 10.0f);
    record.PsPhotons(values);
    const std::vector<uint16_t> stored = record.Impl().TagValue("ps").ToUInt16Array();
    for (uint32_t v = 0; v <= 65535; ++v) ASSERT_EQ(stored[v], v);

    // NaN and infinity must throw and, since codes are built before PutTag, leave PI unset.
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(record.PiPhotons(std::vector<float>{1, bad}), std::runtime_error);
        EXPECT_FALSE(record.HasPiPhotons());
    }
}

TEST(BamRecordTagsTest, FramesWithACodecUseTheReadGroupsCoder)
{
    const Frames frames{5, 100, 1000};
    const std::vector<uint8_t> v1 = Frames::Encode(frames);
    const std::vector<uint8_t> v2 = Data::V2FrameEncoder{3, 5}.Encode(frames);
    ASSERT_NE(v1, v2);

    // This read group has a V2(3, 5) coder for IPD and a V1 coder for pulse width.
    BamRecord record = RecordWithCodecs();
    // Any codec value but RAW means the read group's coder for the feature.
    record.IPD(frames, FrameCodec::V1).FiFrames(frames, FrameCodec::V2);
    record.RiFrames(frames, FrameCodec::V1).PulseWidth(frames, FrameCodec::V2);
    EXPECT_EQ(record.Impl().TagValue("ip").ToUInt8Array(), v2);
    EXPECT_EQ(record.Impl().TagValue("fi").ToUInt8Array(), v2);
    EXPECT_EQ(record.Impl().TagValue("ri").ToUInt8Array(), v2);
    EXPECT_EQ(record.Impl().TagValue("pw").ToUInt8Array(), v1);
    // Checks that the read group hands back a coder that decodes like V2FrameEncoder(3, 5).
    EXPECT_EQ(record.ReadGroup().IpdFrameEncoder().Decode(v2),
              Data::V2FrameEncoder(3, 5).Decode(v2));

    // RAW bypasses the coder and stores the counts as uint16.
    record.IPD(frames, FrameCodec::RAW);
    EXPECT_EQ(record.Impl().TagValue("ip").ToUInt16Array(), frames.Data());

    // The fixed-codec tags stay V1 whatever the read group says.
    record.PdFrames(frames, FrameEncoding::ENCODED).PxFrames(frames, FrameEncoding::ENCODED);
    EXPECT_EQ(record.Impl().TagValue("pd").ToUInt8Array(), v1);
    EXPECT_EQ(record.Impl().TagValue("px").ToUInt8Array(), v1);
}

TEST(BamRecordTagsTest, EncodedFramesFollowTheReadGroupsCodec)
{
    const Frames frames{5, 100, 1000};
    BamRecord record = RecordWithCodecs(FrameCodec::RAW);
    // The pulse-width codec is RAW here, so asking for ENCODED pulse widths still stores raw
    // counts.
    record.IPD(frames, FrameEncoding::ENCODED).PulseWidth(frames, FrameEncoding::ENCODED);
    EXPECT_EQ(record.Impl().TagValue("ip").ToUInt8Array(),
              Data::V2FrameEncoder(3, 5).Encode(frames));
    EXPECT_EQ(record.Impl().TagValue("pw").ToUInt16Array(), frames.Data());
    // UNENCODED wins over the read group's V2 codec.
    record.IPD(frames, FrameEncoding::UNENCODED);
    EXPECT_EQ(record.Impl().TagValue("ip").ToUInt16Array(), frames.Data());
}

TEST(BamRecordTagsTest, FramesWithoutAReadGroup)
{
    const Frames frames{5, 100, 1000};
    BamRecord record;
    // Without a read group the codec overloads fall back to V1, whatever codec is named.
    record.IPD(frames, FrameCodec::V1).PulseWidth(frames, FrameCodec::V2);
    EXPECT_EQ(record.Impl().TagValue("ip").ToUInt8Array(), Frames::Encode(frames));
    EXPECT_EQ(record.Impl().TagValue("pw").ToUInt8Array(), Frames::Encode(frames));

    const std::string notFound = "[rellix] BAM header ERROR: read group ID not found: ";
    // The encoding overloads look the read group up with no fallback; with no RG tag the ID in the
    // message is empty.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.IPD(frames, FrameEncoding::ENCODED); }),
              notFound);
    // An RG tag naming a group the header lacks fails the same way, with the ID in the message.
    record.Impl().AddTag("RG", Tag{std::string{"beef"}});
    EXPECT_EQ(
        ErrorOf<std::runtime_error>([&] { record.PulseWidth(frames, FrameEncoding::ENCODED); }),
        notFound + "beef");
    // The failed set left the earlier PW value in place.
    EXPECT_EQ(record.Impl().TagValue("pw").ToUInt8Array(), Frames::Encode(frames));
}

TEST(BamRecordTagsTest, ScAndSzValues)
{
    BamRecord record;
    record.ScValue('A');
    // The char overload stores an int32 tag, the int overload a uint8 tag; the getter reads both.
    EXPECT_EQ(record.Impl().TagValue("sc"), Tag{int32_t{65}});
    EXPECT_EQ(record.ScValue(), 65);
    record.ScValue(int32_t{65});
    EXPECT_EQ(record.Impl().TagValue("sc"), Tag{uint8_t{65}});
    EXPECT_EQ(record.ScValue(), 65);
    record.ScValue('Z');
    // 'Z' has no entry in ScTagValues, so the getter gives 0.
    EXPECT_EQ(record.ScValue(), 0);
    record.ScValue(static_cast<char>(-3));
    EXPECT_EQ(record.Impl().TagValue("sc"), Tag{int32_t{-3}});
    // A negative char is stored as a negative int32, which the getter's uint8 read rejects.
    EXPECT_THROW(record.ScValue(), boost::numeric::negative_overflow);

    record.SzValue('S');
    EXPECT_EQ(record.SzValue(), 'S');
    record.SzValue(int32_t{'X'});
    // An unmapped SZ character reads as 0 while the tag still counts as present.
    EXPECT_EQ(record.SzValue(), 0);
    EXPECT_TRUE(record.HasSzValue());
}

TEST(BamRecordTagsTest, AccuracyContextAndNumbers)
{
    BamRecord record;
    record.ReadAccuracy(1.5f).LocalContextFlags(5).NpValue(8).WeValue(2).WsValue(1);
    // Setting 1.5 reads back as 1.0, and UNSET reads back as -1.
    EXPECT_FLOAT_EQ(record.ReadAccuracy(), 1.0f);
    record.ReadAccuracy(Data::Accuracy{Data::Accuracy::UNSET});
    EXPECT_FLOAT_EQ(record.ReadAccuracy(), -1.0f);
    EXPECT_EQ(record.LocalContextFlags(), 5);
    EXPECT_EQ(record.NpValue(), 8);
    EXPECT_EQ(record.WeValue(), 2);
    EXPECT_EQ(record.WsValue(), 1);

    // EditTag is used because RQ and CX already exist; SN does not, so it is added.
    record.Impl().EditTag("rq", Tag{int32_t{1}});
    EXPECT_THROW(record.ReadAccuracy(), boost::bad_get);
    // 256 does not fit the uint8 that LocalContextFlags reads.
    record.Impl().EditTag("cx", Tag{int32_t{256}});
    EXPECT_THROW(record.LocalContextFlags(), boost::numeric::positive_overflow);
    record.Impl().AddTag("sn", Tag{std::vector<uint16_t>{1}});
    // SN must hold floats; a uint16 array fails inside boost::get.
    EXPECT_THROW(record.SignalToNoise(), boost::bad_get);
}

}  // namespace
}  // namespace BAM
}  // namespace Nuvora
