/*
 * Maps each RecordType to its upper-case name through a lookup that rejects values outside the
 * enumeration, and groups CCS with TRANSCRIPT for callers that treat the whole read as the query.
 */
#include "rellix/record/RecordType.h"

#include <map>
#include <stdexcept>

namespace Nuvora {
namespace BAM {

std::string RecordTypeName(RecordType type)
{
    // The map is built on the first call and reused by later ones. All seven enumerators have an
    // entry, so only an integer cast into the enum that names none of them, such as 7 or -1,
    // misses.
    static const std::map<RecordType, std::string> names{{RecordType::ZMW, "ZMW"},
                                                         {RecordType::HQREGION, "HQREGION"},
                                                         {RecordType::SUBREAD, "SUBREAD"},
                                                         {RecordType::CCS, "CCS"},
                                                         {RecordType::SCRAP, "SCRAP"},
                                                         {RecordType::UNKNOWN, "UNKNOWN"},
                                                         {RecordType::TRANSCRIPT, "TRANSCRIPT"}};
    const auto found = names.find(type);
    if (found == names.end())
        throw std::runtime_error{"[rellix] BAM record ERROR: unknown record type"};
    return found->second;
}

bool IsCcsOrTranscript(RecordType type)
{
    return type == RecordType::CCS || type == RecordType::TRANSCRIPT;
}

}  // namespace BAM
}  // namespace Nuvora
