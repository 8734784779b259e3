/*
 * Checks three record-level lookups: record-type names with the CCS and TRANSCRIPT grouping, the
 * full contents of the tag table, and turning an htslib version text into a long-CIGAR yes or no.
 * Errors are matched on their exact message through ErrorOf, so changing a thrown message means
 * changing the expectation here.
 */
#include "rellix/record/RecordType.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "rellix/record/LongCigarSupport.h"
#include "rellix/record/RecordTag.h"
#include "rellix/testing/Fixtures.h"

namespace Nuvora {
namespace BAM {
namespace {

using testing::ErrorOf;

TEST(RecordTypeTest, NamesAndWholeReadTypes)
{
    const std::vector<std::pair<RecordType, std::string>> names{
        {RecordType::ZMW, "ZMW"},
        {RecordType::HQREGION, "HQREGION"},
        {RecordType::SUBREAD, "SUBREAD"},
        {RecordType::CCS, "CCS"},
        {RecordType::SCRAP, "SCRAP"},
        {RecordType::UNKNOWN, "UNKNOWN"},
        {RecordType::TRANSCRIPT, "TRANSCRIPT"}};
    for (const auto& [type, name] : names) {
        EXPECT_EQ(RecordTypeName(type), name);
        // The expected grouping is derived from the name, so a new whole-read type would need its
        // name added to this condition.
        EXPECT_EQ(IsCcsOrTranscript(type), name == "CCS" || name == "TRANSCRIPT") << name;
    }
    // 7 lies one past TRANSCRIPT and -1 lies below ZMW; both reach the name lookup's miss branch.
    for (const int bad : {7, -1})
        EXPECT_EQ(
            ErrorOf<std::runtime_error>([bad] { RecordTypeName(static_cast<RecordType>(bad)); }),
            "[rellix] BAM record ERROR: unknown record type");
    EXPECT_EQ(ReadTypeText::POLYMERASE, "POLYMERASE");
}

TEST(RecordTagTest, TableHoldsEveryTagWithItsLabelAndPulseFlag)
{
    // The loop looks up every value from 0 to 41, so a missing row throws from at() before any
    // label check runs.
    ASSERT_EQ(RecordTagTable.size(), 42u);
    std::set<std::string> labels;
    std::set<RecordTag> pulse;
    for (int value = 0; value < 42; ++value) {
        const RecordTagInfo& info = RecordTagTable.at(static_cast<RecordTag>(value));
        ASSERT_EQ(info.label.size(), 2u);
        labels.insert(info.label);
        if (info.isPulse) pulse.insert(static_cast<RecordTag>(value));
    }
    EXPECT_EQ(labels.size(), 41u);  // QUAL and SEQ share "  "
    EXPECT_EQ(RecordTagTable.at(RecordTag::QUAL).label, "  ");
    EXPECT_EQ(RecordTagTable.at(RecordTag::SEQ).label, "  ");
    EXPECT_EQ(RecordTagTable.at(RecordTag::CG).label, "CG");
    EXPECT_EQ(RecordTagTable.at(RecordTag::RG).label, "RG");
    EXPECT_EQ(RecordTagTable.at(RecordTag::ZM).label, "zm");
    EXPECT_EQ(RecordTagTable.at(RecordTag::ST).label, "st");
    // Apart from CG, RG and the blank label, every label must be two lower-case letters.
    for (const std::string& label : labels) {
        if (label == "CG" || label == "RG" || label == "  ") continue;
        EXPECT_TRUE(std::islower(label[0]) && std::islower(label[1])) << label;
    }
    // Exactly these 13 tags carry per-pulse arrays; a flag set or cleared on any other tag fails
    // here.
    EXPECT_EQ(pulse, (std::set<RecordTag>{
                         RecordTag::PV, RecordTag::PT, RecordTag::PQ, RecordTag::PA, RecordTag::PS,
                         RecordTag::PM, RecordTag::PI, RecordTag::PD, RecordTag::PC, RecordTag::PX,
                         RecordTag::PE, RecordTag::PG, RecordTag::SF}));
    // 42 is one past SEQ.
    EXPECT_THROW(RecordTagTable.at(static_cast<RecordTag>(42)), std::out_of_range);
}

TEST(LongCigarSupportTest, FromTheHtslibVersion)
{
    // Every version from 1.7 upward counts, and text after the numbers, such as a build suffix,
    // does not change the answer.
    for (const char* yes : {"1.7", "1.9", "1.16", "2.0", "1.10.2-3", "1.9-12-gabc"})
        EXPECT_TRUE(internal::HasLongCigarSupport(yes)) << yes;
    // Versions below 1.7 do not count, with or without a suffix.
    for (const char* no : {"1.6", "0.9", "1.0", "1.6.1-dev"})
        EXPECT_FALSE(internal::HasLongCigarSupport(no)) << no;
    // A text with no dot, or an empty one, throws with the text quoted in the message; a part that
    // is not a number throws std::invalid_argument instead.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { internal::HasLongCigarSupport("7"); }),
              "[rellix] config ERROR: invalid htslib version format: '7'");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { internal::HasLongCigarSupport(""); }),
              "[rellix] config ERROR: invalid htslib version format: ''");
    EXPECT_THROW(internal::HasLongCigarSupport("x.y"), std::invalid_argument);
    EXPECT_TRUE(HtslibHasLongCigarSupport());  // the linked htslib is 1.16
    EXPECT_TRUE(longCigarSupported);
}

}  // namespace
}  // namespace BAM
}  // namespace Nuvora
