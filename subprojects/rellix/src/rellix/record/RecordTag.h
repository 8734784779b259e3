#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Nuvora {
namespace BAM {

/// The optional fields a record knows by meaning. The enumerators are the
/// labels in upper case; QUAL and SEQ stand for the record's own qualities
/// and sequence, not for an optional field.
enum class RecordTag : int32_t {
    PV = 0,
    PT,
    BQ,
    BC,
    CX,
    DQ,
    DT,
    ZM,
    FI,
    FP,
    IQ = 10,
    IP,
    PQ,
    CG,
    MQ,
    NP,
    PA,
    PS,
    PM,
    PI,
    PD = 20,
    PC,
    PX,
    PE,
    PG,
    PW,
    QE,
    WE,
    QS,
    WS,
    RQ = 30,
    RG,
    RI,
    RP,
    SC,
    SZ,
    SN,
    SF,
    SQ,
    ST,
    QUAL = 40,
    SEQ
};

/// One row of RecordTagTable.
struct RecordTagInfo {
    /// The two-character name in the record's optional fields; "  " (two
    /// blanks) for QUAL and SEQ, which no optional field carries.
    std::string label;
    /// True when the array holds one value per pulse rather than per base.
    bool isPulse;
};

/// The label and pulse flag of every RecordTag. Look a tag up with at(): a
/// value outside the enumeration throws std::out_of_range.
extern const std::unordered_map<RecordTag, RecordTagInfo> RecordTagTable;

}  // namespace BAM
}  // namespace Nuvora
