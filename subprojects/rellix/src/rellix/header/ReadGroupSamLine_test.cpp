/*
 * Tests the @RG text forms of ReadGroupRecord: the exact printed line, byte-for-byte round trips
 * through FromSam and ToSam, parsing edge cases and their exceptions, DS entry handling, and
 * records that cannot be printed. Most checks parse a line, then compare either getters or the
 * reprinted text.
 */
#include <gtest/gtest.h>

#include "rellix/header/ReadGroupRecord.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

TEST(ReadGroupSamLineTest, ComputedRecordPrintsTheExactLine)
{
    // A computed record prints its movie name as PU, the default KAMBER model, and a DS holding
    // only the read type.
    EXPECT_EQ(ReadGroupRecord("m1", "SUBREAD").ToSam(),
              "@RG\tID:a09d3ff6\tPL:NUVORA\tDS:READTYPE=SUBREAD\tPU:m1\tPM:KAMBER");
}

TEST(ReadGroupSamLineTest, TypicalLineRoundTripsByteForByte)
{
    // This line is already in ToSam's order: ID, PL, DS entries, standard tags, PM, then custom
    // tags sorted by key, so parsing and reprinting must reproduce it exactly; the empty XX value
    // shows that custom tags print even when empty.
    const std::string line{
        "@RG\tID:a09d3ff6/3--7\tPL:NUVORA\tDS:READTYPE=SUBREAD;DeletionQV=dq;Ipd:CodecV1=ip;"
        "PulseWidth:CodecV1=pw;BINDINGKIT=b;SEQUENCINGKIT=s;BASECALLERVERSION=5.0.0;"
        "FRAMERATEHZ=100;CONTROL=TRUE;BarcodeFile=f.fasta;BarcodeHash=h;BarcodeCount=3;"
        "BarcodeMode=Symmetric;BarcodeQuality=Score\tCN:c\tDT:d\tFO:f\tKS:k\tLB:l\tPG:p\tPI:9"
        "\tPU:m1\tSM:s\tPM:KAMBERII\tBC:ACGT\tXX:\tZZ:z"};
    const ReadGroupRecord record = ReadGroupRecord::FromSam(line);
    EXPECT_EQ(record.BaseId(), "a09d3ff6");
    EXPECT_EQ(record.Barcodes(), (ReadGroupRecord::BarcodePair{3, 7}));
    EXPECT_EQ(record.BasecallerVersion(), "5.0.0");
    EXPECT_EQ(record.FrameRateHz(), "100");
    EXPECT_TRUE(record.Control());
    EXPECT_EQ(record.BaseFeatureTag(BaseFeature::DELETION_QV), "dq");
    EXPECT_EQ(record.BarcodeCount(), 3u);
    EXPECT_EQ(record.BarcodeMode(), BarcodeModeType::SYMMETRIC);
    EXPECT_EQ(record.PlatformModel(), PlatformModelType::KAMBERII);
    EXPECT_EQ(record.BarcodeSequence(), "ACGT");
    EXPECT_EQ(record.ToSam(), line);

    // A line without barcodes, control or custom tags must also round-trip unchanged.
    const std::string typical{
        "@RG\tID:x\tPL:NUVORA\tDS:READTYPE=SUBREAD;Ipd:CodecV1=ip;PulseWidth:CodecV1=pw;"
        "BINDINGKIT=b;SEQUENCINGKIT=s;BASECALLERVERSION=5.0.0;FRAMERATEHZ=100\tPM:KAMBER"};
    EXPECT_EQ(ReadGroupRecord::FromSam(typical).ToSam(), typical);
}

TEST(ReadGroupSamLineTest, LineFormEdges)
{
    // A line with no fields still yields a printable record with an empty ID and default values.
    const ReadGroupRecord bare = ReadGroupRecord::FromSam("@RG\t");
    EXPECT_EQ(bare.ReadType(), "UNKNOWN");
    EXPECT_EQ(bare.Id(), "");
    EXPECT_EQ(bare.ToSam(), "@RG\tID:\tPL:NUVORA\tDS:READTYPE=UNKNOWN\tPM:KAMBER");

    // PL is always ours; fields are printed in a fixed order; a trailing tab is harmless.
    EXPECT_EQ(ReadGroupRecord::FromSam("@RG\tZZ:z\tPM:VX\tSM:s\tPL:other\tID:a\t").ToSam(),
              "@RG\tID:a\tPL:NUVORA\tDS:READTYPE=UNKNOWN\tSM:s\tPM:VX\tZZ:z");
    // A repeated custom tag keeps its last value.
    EXPECT_EQ(ReadGroupRecord::FromSam("@RG\tID:a\tXX:1\tXX:2").CustomTags().at("XX"), "2");

    // These throw std::out_of_range: a line under four characters, an empty field between two
    // tabs, and a two-character field.
    for (const std::string line : {"@RG", "@RG\tID:a\t\tSM:s", "@RG\tID:a\tSM"})
        EXPECT_THROW(ReadGroupRecord::FromSam(line), std::out_of_range) << line;
    // The ID is named wherever it stands in the line.
    for (const std::string model : {"kamber", "OTHER", ""}) {
        const std::string expected =
            "map::at: @RG ID \"a\" has PM \"" + model + "\", none of ORBIS, VX, KAMBER, KAMBERII";
        EXPECT_EQ(
            ErrorOf<std::out_of_range>([&] { ReadGroupRecord::FromSam("@RG\tID:a\tPM:" + model); }),
            expected);
        EXPECT_EQ(ErrorOf<std::out_of_range>(
                      [&] { ReadGroupRecord::FromSam("@RG\tPM:" + model + "\tSM:s\tID:a"); }),
                  expected);
    }
    // A "/" suffix that is not "<forward>--<reverse>" fails SetId during parsing.
    EXPECT_THROW(ReadGroupRecord::FromSam("@RG\tID:a/1-2"), std::runtime_error);
}

TEST(ReadGroupSamLineTest, DescriptionEntries)
{
    // Parses a line holding only ID "a" and the given DS.
    const auto parse = [](const std::string& description) {
        return ReadGroupRecord::FromSam("@RG\tID:a\tDS:" + description);
    };
    const auto printed = [&](const std::string& description) {
        return parse(description).EncodeSamDescription();
    };

    // PulseWidth "Frames" sets codec RAW with a V1 encoder, and RAW prints as "Frames" whatever
    // the encoder is, so the DS round-trips.
    const ReadGroupRecord v2 = parse("READTYPE=CCS;Ipd:CodecV2/2/6=ip;PulseWidth:Frames=pw");
    EXPECT_EQ(v2.IpdCodec(), FrameCodec::V2);
    EXPECT_EQ(v2.IpdFrameEncoder().Name(), "CodecV2/2/6");
    EXPECT_EQ(v2.PulseWidthCodec(), FrameCodec::RAW);
    EXPECT_EQ(v2.PulseWidthFrameEncoder().Name(), "CodecV1");
    EXPECT_EQ(v2.EncodeSamDescription(), "READTYPE=CCS;Ipd:CodecV2/2/6=ip;PulseWidth:Frames=pw");

    // Shows that READTYPE always prints first, a bare feature name gets codec V1, barcode data
    // prints only with a BarcodeFile (then with defaults), CONTROL counts only as exact "TRUE",
    // unknown or malformed entries vanish, a value keeps any "=" after the first one, and empty
    // values are not printed.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Ipd=ip", "READTYPE=UNKNOWN;Ipd:CodecV1=ip"},
        {"PulseWidth=pw;READTYPE=X", "READTYPE=X;PulseWidth:CodecV1=pw"},
        {"BarcodeHash=h;BarcodeCount=3", "READTYPE=UNKNOWN"},
        {"BarcodeFile=f",
         "READTYPE=UNKNOWN;BarcodeFile=f;BarcodeHash=;BarcodeCount=0;BarcodeMode=None;"
         "BarcodeQuality=None"},
        {"CONTROL=FALSE", "READTYPE=UNKNOWN"},
        {"CONTROL=true", "READTYPE=UNKNOWN"},
        {"CONTROL=TRUE", "READTYPE=UNKNOWN;CONTROL=TRUE"},
        {"Label=lb;Foo=1;Foo:Bar=2;BarcodeXyz=1;noequals;;Ipd:x:y=1", "READTYPE=UNKNOWN"},
        {"READTYPE=a=b;FRAMERATEHZ=", "READTYPE=a=b"},
        {"", "READTYPE=UNKNOWN"},
    };
    for (const auto& [description, expected] : cases)
        EXPECT_EQ(printed(description), expected) << description;

    // Barcode mode and quality names are exact, and a bad count surfaces as std::stoul's own
    // exception.
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { parse("BarcodeMode=symmetric"); }), "map::at");
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { parse("BarcodeQuality=High"); }), "map::at");
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { parse("BarcodeCount=x"); }), "stoul");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { parse("Ipd:Codec3=ip"); }),
              "[rellix] read group ERROR: unknown codec name 'Codec3'");
    // "CodecV2" passes the codec lookup but has no bit counts, so the encoder build throws.
    EXPECT_THROW(parse("Ipd:CodecV2=ip"), std::invalid_argument);
    EXPECT_THROW(parse("PulseWidth:CodecV2/x/1=pw"), std::invalid_argument);
}

TEST(ReadGroupSamLineTest, UnprintableRecordsFail)
{
    // Collects the message of the std::runtime_error ToSam throws.
    const auto error = [](const ReadGroupRecord& record) {
        return ErrorOf<std::runtime_error>([&] { record.ToSam(); });
    };
    // LABEL is accepted by the setter and only fails when printed, the same as an out-of-range
    // feature value.
    EXPECT_EQ(error(ReadGroupRecord{"a"}.SetBaseFeatureTag(BaseFeature::LABEL, "lb")),
              "[rellix] read group ERROR: unrecognized base feature");
    EXPECT_EQ(error(ReadGroupRecord{"a"}.SetBaseFeatureTag(BaseFeature{22}, "x")),
              "[rellix] read group ERROR: unrecognized base feature");
    // Out-of-range codec, model, barcode mode and barcode quality values likewise fail only when
    // the line is printed.
    EXPECT_EQ(error(ReadGroupRecord{"a"}.SetIpdCodec(FrameCodec{5})),
              "[rellix] read group ERROR: unrecognized frame codec");
    EXPECT_EQ(error(ReadGroupRecord{"a"}.SetPlatformModel(PlatformModelType{4})),
              "[rellix] read group ERROR: unrecognized platform model type");
    EXPECT_EQ(error(ReadGroupRecord{"a"}.SetBarcodeData("f", "h", 1, BarcodeModeType{9},
                                                        BarcodeQualityType::NONE)),
              "[rellix] read group ERROR: unrecognized barcode mode type");
    EXPECT_EQ(error(ReadGroupRecord{"a"}.SetBarcodeData("f", "h", 1, BarcodeModeType::NONE,
                                                        BarcodeQualityType{9})),
              "[rellix] read group ERROR: unrecognized barcode quality type");
    // A feature with an empty tag prints nothing, not even its name.
    EXPECT_EQ(ReadGroupRecord{"a"}.SetBaseFeatureTag(BaseFeature::PKMID, "").EncodeSamDescription(),
              "READTYPE=UNKNOWN");
}
