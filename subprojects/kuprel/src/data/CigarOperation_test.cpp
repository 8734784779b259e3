/*
 * Checks CigarOperation's character tables against the SAM letter order, its query and reference
 * consumption against htslib's bam_cigar_type for every 4-bit code, and that the constructors
 * refuse 'M' while the setters accept it. These tests rely on the process-wide 'M' check still
 * being on.
 */
#include "data/CigarOperation.h"

#include <htslib/sam.h>

#include <gtest/gtest.h>

#include <string>

using namespace Nuvora::Data;

TEST(CigarOperationTest, CharacterTables)
{
    const std::string chars = "MIDNSHP=XB";
    // Code n maps to chars[n]. 'B' (code 9) prints but does not parse back, so its expected parse
    // is UNKNOWN_OP.
    for (int code = 0; code < 10; ++code) {
        const auto type = static_cast<CigarOperationType>(code);
        EXPECT_EQ(CigarOperation::TypeToChar(type), chars[code]);
        const CigarOperationType parsed = CigarOperation::CharToType(chars[code]);
        EXPECT_EQ(parsed, code == 9 ? CigarOperationType::UNKNOWN_OP : type) << chars[code];
    }
    for (int code = 10; code < 16; ++code) {
        EXPECT_EQ(CigarOperation::TypeToChar(static_cast<CigarOperationType>(code)), '?');
    }
    EXPECT_EQ(CigarOperation::TypeToChar(CigarOperationType::UNKNOWN_OP), '?');
    // Lower case, punctuation, blank, DEL and a byte above 127 must all fail to parse. '=' is in
    // the list but skipped, since it is a valid operation.
    for (const char c : std::string("m=x?<>Y@ \x7f\x80")) {
        if (c == '=') continue;
        EXPECT_EQ(CigarOperation::CharToType(c), CigarOperationType::UNKNOWN_OP) << int(c);
    }
}

TEST(CigarOperationTest, ConsumptionAgreesWithHtslib)
{
    for (int code = 0; code < 16; ++code) {
        const auto type = static_cast<CigarOperationType>(code);
        // bam_cigar_type sets bit 1 when the code consumes query and bit 2 when it consumes
        // reference. Codes 10 to 15 must agree with htslib too.
        const int expected = bam_cigar_type(code);
        EXPECT_EQ(CigarOperation::ConsumesQuery(type), (expected & 1) != 0) << code;
        EXPECT_EQ(CigarOperation::ConsumesReference(type), (expected & 2) != 0) << code;
    }
    EXPECT_FALSE(CigarOperation::ConsumesQuery(CigarOperationType::UNKNOWN_OP));
    EXPECT_FALSE(CigarOperation::ConsumesReference(CigarOperationType::UNKNOWN_OP));
    EXPECT_FALSE(CigarOperation::ConsumesQuery(static_cast<CigarOperationType>(-7)));
}

TEST(CigarOperationTest, MatchIsRefusedButSettersPass)
{
    EXPECT_THROW(
        {
            try {
                CigarOperation op('M', 3);
            } catch (const std::runtime_error& e) {
                // The catch checks the exact message and rethrows, so EXPECT_THROW still sees the
                // exception.
                EXPECT_STREQ(e.what(),
                             "[kuprel] CIGAR operation ERROR: 'M' is not allowed in Nuvora BAM "
                             "files. Use 'X/=' instead.");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(CigarOperation(CigarOperationType::ALIGNMENT_MATCH, 1), std::runtime_error);

    CigarOperation op('=', 4);
    // Char(c) as a setter skips the 'M' check, so 'M' is stored. Chaining works because the
    // setters return *this.
    EXPECT_EQ(op.Char('M').Type(), CigarOperationType::ALIGNMENT_MATCH);
    op.Type(CigarOperationType::SEQUENCE_MISMATCH).Length(9);
    EXPECT_EQ(op, CigarOperation('X', 9));
    EXPECT_NE(op, CigarOperation('X', 8));
    EXPECT_EQ(op.Char(), 'X');
}
