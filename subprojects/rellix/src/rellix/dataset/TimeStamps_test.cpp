/*
 * Checks the time stamp formatters at a fixed instant plus chosen fractions. Fractions under a
 * millisecond vanish, and milliseconds are padded in creation times but not in names. Type names
 * lose their capitals and dots, and times before 1970 truncate toward zero.
 */
#include "rellix/dataset/TimeStamps.h"

#include <gtest/gtest.h>

using namespace Nuvora::BAM::internal;
using namespace std::chrono;

namespace {

// 2021-03-04 10:15:30 UTC plus a fraction.
TimePoint At(const nanoseconds fraction)
{
    return TimePoint{seconds{1614852930}} + duration_cast<TimePoint::duration>(fraction);
}

}  // namespace

TEST(TimeStampsTest, FixedInstants)
{
    struct Case {
        nanoseconds fraction;
        std::string createdAt;
        std::string name;
    };
    // The cases straddle the millisecond edge: 999999 ns is still under one millisecond and writes
    // nothing, while 1000000 ns writes ".001". 5 ms shows as "005" in the creation time but "5" in
    // the name.
    const Case cases[] = {
        {milliseconds{123}, "2021-03-04T10:15:30.123Z",
         "nuvora_dataset_subreadset-210304_101530123"},
        {milliseconds{5}, "2021-03-04T10:15:30.005Z", "nuvora_dataset_subreadset-210304_1015305"},
        {microseconds{400}, "2021-03-04T10:15:30Z", "nuvora_dataset_subreadset-210304_101530"},
        {nanoseconds{999999}, "2021-03-04T10:15:30Z", "nuvora_dataset_subreadset-210304_101530"},
        {nanoseconds{1000000}, "2021-03-04T10:15:30.001Z",
         "nuvora_dataset_subreadset-210304_1015301"},
        {nanoseconds{999999999}, "2021-03-04T10:15:30.999Z",
         "nuvora_dataset_subreadset-210304_101530999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatCreatedAt(At(c.fraction)), c.createdAt);
        EXPECT_EQ(FormatTimeStampedName("Nuvora.DataSet.SubreadSet", At(c.fraction)), c.name);
    }
    // The epoch has no fraction, so none is written.
    EXPECT_EQ(FormatCreatedAt(TimePoint{}), "1970-01-01T00:00:00Z");
}

TEST(TimeStampsTest, TypeNameIsLoweredWithUnderscores)
{
    const TimePoint t = At(nanoseconds{0});
    EXPECT_EQ(FormatTimeStampedName("Nuvora.SubreadFile.SubreadBamFile", t),
              "nuvora_subreadfile_subreadbamfile-210304_101530");
    // An empty type name still keeps the '-' separator.
    EXPECT_EQ(FormatTimeStampedName("", t), "-210304_101530");
    // Only '.' and capitals change; every other byte, including the two high UTF-8 bytes, passes
    // through.
    EXPECT_EQ(FormatTimeStampedName("A-z_9.\xC3\x84", t), "a-z_9_\xC3\x84-210304_101530");
}

TEST(TimeStampsTest, TimesBefore1970TruncateTowardZeroWithoutMilliseconds)
{
    struct Case {
        milliseconds sinceEpoch;
        std::string createdAt;
        std::string compact;
    };
    // -500 ms truncates to second 0, the epoch itself, while -1500 ms and -1000 ms both truncate
    // to second -1.
    const Case cases[] = {
        {milliseconds{-500}, "1970-01-01T00:00:00Z", "700101_000000"},
        {milliseconds{-1500}, "1969-12-31T23:59:59Z", "691231_235959"},
        {milliseconds{-1000}, "1969-12-31T23:59:59Z", "691231_235959"},
    };
    for (const Case& c : cases) {
        const TimePoint time{duration_cast<TimePoint::duration>(c.sinceEpoch)};
        EXPECT_EQ(FormatCreatedAt(time), c.createdAt);
        EXPECT_EQ(FormatCompactTime(time), c.compact);
    }
}
