#pragma once

#include <cstdint>
#include <string>

namespace Nuvora {
namespace BAM {

/// What kind of read a record holds.
enum class RecordType : int32_t {
    ZMW = 0,
    HQREGION = 1,
    SUBREAD = 2,
    CCS = 3,
    SCRAP = 4,
    UNKNOWN = 5,
    TRANSCRIPT = 6
};

/// The read-type texts a read group's READTYPE is compared with when a record
/// works out its type. "POLYMERASE" has no RecordType of its own: it is read
/// as ZMW.
namespace ReadTypeText {
inline const std::string ZMW{"ZMW"};
inline const std::string POLYMERASE{"POLYMERASE"};
inline const std::string HQREGION{"HQREGION"};
inline const std::string SUBREAD{"SUBREAD"};
inline const std::string CCS{"CCS"};
inline const std::string SCRAP{"SCRAP"};
inline const std::string TRANSCRIPT{"TRANSCRIPT"};
inline const std::string UNKNOWN{"UNKNOWN"};
}  // namespace ReadTypeText

/// "ZMW", "HQREGION", "SUBREAD", "CCS", "SCRAP", "UNKNOWN" or "TRANSCRIPT";
/// any other value throws std::runtime_error
/// "[rellix] BAM record ERROR: unknown record type".
std::string RecordTypeName(RecordType type);

/// True for CCS and TRANSCRIPT, whose whole read is the query.
bool IsCcsOrTranscript(RecordType type);

}  // namespace BAM
}  // namespace Nuvora
