/*
 * Tests ReadGroupRecord as a value: its defaults and constructors, base-feature tags and the
 * separately set frame codecs and encoders, the codec-name helpers it relies on, guarded barcode
 * getters, and which fields equality compares. Each test builds records directly and checks
 * getters or the expected exception message, so no SAM text is involved here.
 */
#include "rellix/header/ReadGroupRecord.h"

#include <gtest/gtest.h>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;
using Nuvora::Data::FrameEncoder;
using Nuvora::Data::V1FrameEncoder;
using Nuvora::Data::V2FrameEncoder;

TEST(ReadGroupRecordTest, DefaultsAndConstructors)
{
    // A default record is invalid because its ID is empty, but it still carries non-empty
    // defaults: read type "UNKNOWN", model KAMBER and V1 codecs.
    const ReadGroupRecord empty;
    EXPECT_EQ(empty.ReadType(), "UNKNOWN");
    EXPECT_EQ(empty.PlatformModel(), PlatformModelType::KAMBER);
    EXPECT_EQ(empty.IpdCodec(), FrameCodec::V1);
    EXPECT_EQ(empty.PulseWidthFrameEncoder().Name(), "CodecV1");
    EXPECT_FALSE(empty.HasBarcodeData());
    EXPECT_FALSE(empty.Barcodes());
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(empty.CustomTags().empty());
    EXPECT_EQ(ReadGroupRecord::Platform(), "NUVORA");

    // The computed-ID constructor also keeps the movie name and read type it hashed, unlike the
    // barcoded form further down.
    const ReadGroupRecord computed{"m1", "SUBREAD", PlatformModelType::VX};
    EXPECT_EQ(computed.Id(), "a09d3ff6");
    EXPECT_EQ(computed.MovieName(), "m1");
    EXPECT_EQ(computed.ReadType(), "SUBREAD");
    EXPECT_EQ(computed.PlatformModel(), PlatformModelType::VX);

    // The barcoded constructor leaves the read type empty rather than at the default "UNKNOWN".
    const ReadGroupRecord barcoded{"abc", ReadGroupRecord::BarcodePair{1, 2}};
    EXPECT_EQ(barcoded.Id(), "abc/1--2");
    EXPECT_EQ(barcoded.BaseId(), "abc");
    EXPECT_EQ(barcoded.ReadType(), "");
    // The base ID is taken as given even when it holds a "/", so BaseId() stays "a/b" here
    // although GetBaseId on the full ID would cut at the first "/".
    EXPECT_EQ(ReadGroupRecord("a/b", ReadGroupRecord::BarcodePair{65535, 0}).Id(), "a/b/65535--0");
    EXPECT_EQ(ReadGroupRecord("a/b", ReadGroupRecord::BarcodePair{65535, 0}).BaseId(), "a/b");

    // The barcoded ID hashes movie and read type only; the texts feed nothing else.
    const ReadGroupRecord movieBarcoded{"m1", "SUBREAD", ReadGroupRecord::BarcodePair{3, 7}};
    // The base of this ID is the same computed value as the unbarcoded record above, so the
    // barcode pair only adds the suffix.
    EXPECT_EQ(movieBarcoded.Id(), "a09d3ff6/3--7");
    EXPECT_EQ(movieBarcoded.MovieName(), "");
    EXPECT_EQ(movieBarcoded.ReadType(), "");
    EXPECT_EQ(ReadGroupRecord("m1", "SUBREAD", PlatformModelType::ORBIS,
                              ReadGroupRecord::BarcodePair{3, 7})
                  .PlatformModel(),
              PlatformModelType::ORBIS);
}

TEST(ReadGroupRecordTest, BaseFeaturesAndCodecs)
{
    ReadGroupRecord record;
    // SetIpdCodec with no tag gives IPD the tag "ip" and changes only the codec value.
    record.SetIpdCodec(FrameCodec::V2);
    EXPECT_EQ(record.BaseFeatureTag(BaseFeature::IPD), "ip");
    EXPECT_EQ(record.IpdFrameEncoder().Name(), "CodecV1");  // the encoder is separate
    // With codec V2 the printed name comes from the encoder, so a V2 codec paired with a V1
    // encoder still prints "CodecV1".
    EXPECT_EQ(FrameCodecName(record.IpdCodec(), record.IpdFrameEncoder()), "CodecV1");
    // An explicit tag replaces the default "pw".
    record.SetPulseWidthCodec(FrameCodec::RAW, "xw");
    EXPECT_EQ(record.BaseFeatureTag(BaseFeature::PULSE_WIDTH), "xw");
    record.SetIpdFrameEncoder(V2FrameEncoder{2, 6});
    EXPECT_EQ(record.IpdFrameEncoder().Name(), "CodecV2/2/6");

    // A feature set with an empty tag still counts as present, while an unset one reads back as
    // "".
    record.SetBaseFeatureTag(BaseFeature::LABEL, "lb").SetBaseFeatureTag(BaseFeature::PKMID, "");
    EXPECT_TRUE(record.HasBaseFeature(BaseFeature::LABEL));
    EXPECT_TRUE(record.HasBaseFeature(BaseFeature::PKMID));
    EXPECT_EQ(record.BaseFeatureTag(BaseFeature::PKMEAN), "");
    record.RemoveBaseFeature(BaseFeature::LABEL);
    EXPECT_FALSE(record.HasBaseFeature(BaseFeature::LABEL));
    // Clearing also drops the IPD tag that SetIpdCodec added.
    record.ClearBaseFeatures();
    EXPECT_FALSE(record.HasBaseFeature(BaseFeature::IPD));

    // Copies never share an encoder.
    ReadGroupRecord copy{record};
    // Replacing the copy's encoder must leave the original's V2 encoder in place.
    copy.SetIpdFrameEncoder(V1FrameEncoder{});
    EXPECT_EQ(record.IpdFrameEncoder().Name(), "CodecV2/2/6");
}

TEST(ReadGroupRecordTest, CodecNames)
{
    // RAW and V1 names ignore the encoder, and only V2 takes the encoder's name; a codec value
    // outside the three throws.
    const FrameEncoder v2{V2FrameEncoder{3, 5}};
    EXPECT_EQ(FrameCodecName(FrameCodec::RAW, v2), "Frames");
    EXPECT_EQ(FrameCodecName(FrameCodec::V1, v2), "CodecV1");
    EXPECT_EQ(FrameCodecName(FrameCodec::V2, v2), "CodecV2/3/5");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FrameCodecName(FrameCodec{3}, v2); }),
              "[rellix] read group ERROR: unrecognized frame codec");

    // Matching is a case-sensitive prefix test, so "CodecV2anything" is V2 while "xCodecV2", lower
    // case and the empty name fail.
    EXPECT_EQ(FrameCodecFromName("Frames"), FrameCodec::RAW);
    EXPECT_EQ(FrameCodecFromName("CodecV1"), FrameCodec::V1);
    EXPECT_EQ(FrameCodecFromName("CodecV2"), FrameCodec::V2);
    EXPECT_EQ(FrameCodecFromName("CodecV2anything"), FrameCodec::V2);
    for (const std::string name : {"codecv1", "", "xCodecV2"}) {
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FrameCodecFromName(name); }),
                  "[rellix] read group ERROR: unknown codec name '" + name + "'");
    }

    // Parts after the two bit counts are dropped, and any name that is not V2, "Frames" included,
    // yields a V1 encoder.
    EXPECT_EQ(MakeFrameEncoder("CodecV2/3/5/extra").Name(), "CodecV2/3/5");
    EXPECT_EQ(MakeFrameEncoder("Frames").Name(), "CodecV1");
    EXPECT_EQ(MakeFrameEncoder("anything").Name(), "CodecV1");
}

TEST(ReadGroupRecordTest, MalformedV2CodecNamesFailClearly)
{
    // Each V2 name missing a count, or holding a non-numeric or empty one, throws
    // std::invalid_argument with the expected form.
    const std::string form{"expected CodecV2/<exponent bits>/<mantissa bits>"};
    for (const std::string name : {"CodecV2", "CodecV2/4", "CodecV2/x/5", "CodecV2/3/"}) {
        EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { MakeFrameEncoder(name); }),
                  "[rellix] read group ERROR: malformed frame codec name '" + name + "': " + form);
    }
    // A count too large to parse throws std::out_of_range rather than std::invalid_argument.
    EXPECT_EQ(ErrorOf<std::out_of_range>([] { MakeFrameEncoder("CodecV2/3/99999999999"); }),
              "[rellix] read group ERROR: malformed frame codec name 'CodecV2/3/99999999999': bit "
              "count out of range");
    // Bit counts the codec cannot take are its own error.
    EXPECT_THROW(MakeFrameEncoder("CodecV2/9/9"), std::invalid_argument);
    EXPECT_THROW(MakeFrameEncoder("CodecV2/-1/4"), std::invalid_argument);
}

TEST(ReadGroupRecordTest, BarcodeDataIsReadableOnlyWhenPresent)
{
    ReadGroupRecord record;
    // The count getter's message is worded differently from the other four.
    const std::vector<std::pair<std::string, std::function<void()>>> getters{
        {"barcode file field is missing", [&] { record.BarcodeFile(); }},
        {"barcode hash field is missing", [&] { record.BarcodeHash(); }},
        {"barcode count requested but barcode data is missing", [&] { record.BarcodeCount(); }},
        {"barcode mode field is missing", [&] { record.BarcodeMode(); }},
        {"barcode quality field is missing", [&] { record.BarcodeQuality(); }},
    };
    for (const auto& [message, getter] : getters)
        EXPECT_EQ(ErrorOf<std::runtime_error>(getter), "[rellix] read group ERROR: " + message);

    record.SetBarcodeData("f", "h", 5, BarcodeModeType::SYMMETRIC, BarcodeQualityType::SCORE);
    EXPECT_EQ(record.BarcodeFile(), "f");
    EXPECT_EQ(record.BarcodeCount(), 5u);
    EXPECT_EQ(record.BarcodeQuality(), BarcodeQualityType::SCORE);
    // Clearing makes the getters throw again; setting new data afterwards must restore every
    // value.
    record.ClearBarcodeData();
    EXPECT_THROW(record.BarcodeCount(), std::runtime_error);
    record.SetBarcodeData("g", "i", 6, BarcodeModeType::TAILED, BarcodeQualityType::NONE);
    EXPECT_EQ(record.BarcodeMode(), BarcodeModeType::TAILED);
    EXPECT_EQ(record.BarcodeHash(), "i");

    // The barcode sequence is stored only as the custom tag "BC".
    EXPECT_EQ(record.BarcodeSequence(), "");
    record.SetBarcodeSequence("ACGT");
    EXPECT_EQ(record.BarcodeSequence(), "ACGT");
    EXPECT_EQ(record.CustomTags().at("BC"), "ACGT");
}

TEST(ReadGroupRecordTest, EqualityIgnoresDerivedFieldsAndEncoders)
{
    // Records differing only in encoder object compare equal, while a custom tag, feature tag,
    // control flag or sample each makes them differ.
    const ReadGroupRecord base{"m1", "SUBREAD"};
    ReadGroupRecord other{base};
    other.SetIpdFrameEncoder(V2FrameEncoder{2, 6});
    EXPECT_EQ(base, other);
    EXPECT_FALSE(base == ReadGroupRecord{base}.SetCustomTags({{"XX", "1"}}));
    EXPECT_FALSE(base == ReadGroupRecord{base}.SetBaseFeatureTag(BaseFeature::IPD, "ip"));
    EXPECT_FALSE(base == ReadGroupRecord{base}.SetControl(true));
    EXPECT_FALSE(base == ReadGroupRecord{base}.SetSample("s"));
}
