/*
 * Builds the constant table that gives each RecordTag its two-character optional-field label and
 * whether its array holds one value per pulse. The table is filled once during static
 * initialisation and is only read afterwards, through at(), so every enumerator needs a row here
 * for its lookup to succeed.
 */
#include "rellix/record/RecordTag.h"

namespace Nuvora {
namespace BAM {

// The table has 42 rows, one for each enumerator from PV to SEQ, and the test counts them. Labels
// are lower case except CG and RG. The pulse flag is set only for PV, PT, PQ, PA, PS, PM, PI, PD,
// PC, PX, PE, PG and SF. QUAL and SEQ share the two-blank label, so a label alone does not
// identify a row.
const std::unordered_map<RecordTag, RecordTagInfo> RecordTagTable{
    {RecordTag::PV, {"pv", true}},    {RecordTag::PT, {"pt", true}},
    {RecordTag::BQ, {"bq", false}},   {RecordTag::BC, {"bc", false}},
    {RecordTag::CX, {"cx", false}},   {RecordTag::DQ, {"dq", false}},
    {RecordTag::DT, {"dt", false}},   {RecordTag::ZM, {"zm", false}},
    {RecordTag::FI, {"fi", false}},   {RecordTag::FP, {"fp", false}},
    {RecordTag::IQ, {"iq", false}},   {RecordTag::IP, {"ip", false}},
    {RecordTag::PQ, {"pq", true}},    {RecordTag::CG, {"CG", false}},
    {RecordTag::MQ, {"mq", false}},   {RecordTag::NP, {"np", false}},
    {RecordTag::PA, {"pa", true}},    {RecordTag::PS, {"ps", true}},
    {RecordTag::PM, {"pm", true}},    {RecordTag::PI, {"pi", true}},
    {RecordTag::PD, {"pd", true}},    {RecordTag::PC, {"pc", true}},
    {RecordTag::PX, {"px", true}},    {RecordTag::PE, {"pe", true}},
    {RecordTag::PG, {"pg", true}},    {RecordTag::PW, {"pw", false}},
    {RecordTag::QE, {"qe", false}},   {RecordTag::WE, {"we", false}},
    {RecordTag::QS, {"qs", false}},   {RecordTag::WS, {"ws", false}},
    {RecordTag::RQ, {"rq", false}},   {RecordTag::RG, {"RG", false}},
    {RecordTag::RI, {"ri", false}},   {RecordTag::RP, {"rp", false}},
    {RecordTag::SC, {"sc", false}},   {RecordTag::SZ, {"sz", false}},
    {RecordTag::SN, {"sn", false}},   {RecordTag::SF, {"sf", true}},
    {RecordTag::SQ, {"sq", false}},   {RecordTag::ST, {"st", false}},
    {RecordTag::QUAL, {"  ", false}}, {RecordTag::SEQ, {"  ", false}},
};

}  // namespace BAM
}  // namespace Nuvora
