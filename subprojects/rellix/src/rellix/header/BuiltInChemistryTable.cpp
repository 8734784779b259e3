#include "rellix/header/ChemistryTable.h"

namespace Nuvora {
namespace BAM {

// Our own catalogue of the consumable combinations the library recognises,
// kept in the shape of a bundle table so that both are read alike.
//
// Codes: binding kits "NB-GGvv" and sequencing kits "NS-GGvv", GG being the
// chemistry generation and vv the kit's variant within it. A chemistry name
// is "V<generation>" plus a suffix for a variant kit ("HT" high-throughput
// sequencing kit, "B" reformulated binding kit, "AMP" amplicon binding kit).
// Each generation is read by its own basecaller major version; a row is
// listed for every minor version that supports the combination.
//
// The fifth text is the code of the kit set (binding and sequencing kit sold
// together) that the combination comes in, empty for kits sold separately.
//
// Order matters only in that the first matching row answers; no two rows
// share a binding kit, sequencing kit and version, so every row is reachable.
const ChemistryTable& BuiltInChemistryTable()
{
    static const ChemistryTable table{
        // generation 1
        {"NB-0110", "NS-0120", "1.0", "V1", "KS-0100"},
        {"NB-0110", "NS-0120", "1.1", "V1", "KS-0100"},
        {"NB-0110", "NS-0120", "1.2", "V1", "KS-0100"},
        {"NB-0111", "NS-0120", "1.1", "V1-B", ""},
        {"NB-0111", "NS-0120", "1.2", "V1-B", ""},
        // generation 2
        {"NB-0210", "NS-0220", "2.0", "V2", "KS-0200"},
        {"NB-0210", "NS-0220", "2.1", "V2", "KS-0200"},
        {"NB-0210", "NS-0220", "2.2", "V2", "KS-0200"},
        {"NB-0210", "NS-0220", "2.3", "V2", "KS-0200"},
        {"NB-0210", "NS-0221", "2.2", "V2-HT", "KS-0201"},
        {"NB-0210", "NS-0221", "2.3", "V2-HT", "KS-0201"},
        {"NB-0211", "NS-0220", "2.3", "V2-B", ""},
        // generation 3
        {"NB-0310", "NS-0320", "3.0", "V3", "KS-0300"},
        {"NB-0310", "NS-0320", "3.1", "V3", "KS-0300"},
        {"NB-0310", "NS-0320", "3.2", "V3", "KS-0300"},
        {"NB-0310", "NS-0320", "3.3", "V3", "KS-0300"},
        {"NB-0310", "NS-0321", "3.1", "V3-HT", "KS-0301"},
        {"NB-0310", "NS-0321", "3.2", "V3-HT", "KS-0301"},
        {"NB-0310", "NS-0321", "3.3", "V3-HT", "KS-0301"},
        {"NB-0312", "NS-0320", "3.2", "V3-AMP", ""},
        {"NB-0312", "NS-0320", "3.3", "V3-AMP", ""},
        // generation 4; generation-3 binding still reads with the new
        // sequencing kit at the first 4.x basecaller
        {"NB-0410", "NS-0420", "4.0", "V4", "KS-0400"},
        {"NB-0410", "NS-0420", "4.1", "V4", "KS-0400"},
        {"NB-0410", "NS-0420", "4.2", "V4", "KS-0400"},
        {"NB-0410", "NS-0421", "4.1", "V4-HT", "KS-0401"},
        {"NB-0410", "NS-0421", "4.2", "V4-HT", "KS-0401"},
        {"NB-0412", "NS-0420", "4.2", "V4-AMP", ""},
        {"NB-0310", "NS-0420", "4.0", "V3-V4", ""},
    };
    return table;
}

}  // namespace BAM
}  // namespace Nuvora
