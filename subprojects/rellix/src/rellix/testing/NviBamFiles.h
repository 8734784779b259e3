#pragma once

#include <string>

#include "rellix/testing/BamFiles.h"
#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace BAM {
namespace testing {

/// Four records over two references with hexadecimal read groups: a subread
/// with every tag (barcodes 3, 7, quality 90), a reverse one with a mismatch,
/// a deletion and barcode quality 200, a CCS read whose qs/qe tags the index
/// ignores, and an unmapped record last.
inline const std::string IndexedSam{
    "@HD\tVN:1.6\tSO:coordinate\n"
    "@SQ\tSN:chr1\tLN:100000\n"
    "@SQ\tSN:chr2\tLN:5000\n"
    "@RG\tID:1a2b3c4d\tPU:m1\tDS:READTYPE=SUBREAD\n"
    "@RG\tID:0000beef\tPU:m2\tDS:READTYPE=CCS\n"
    "m1/1/10_14\t0\tchr1\t1\t60\t4=\t*\t0\t0\tACGT\t*\tRG:Z:1a2b3c4d\tzm:i:1\tqs:i:10\tqe:i:14\t"
    "rq:f:0.5\tcx:i:3\tbc:B:S,3,7\tbq:i:90\n"
    "m1/2/0_6\t16\tchr1\t100\t30\t2=1X1D2=\t*\t0\t0\tACGTA\t*\tRG:Z:1a2b3c4d\tzm:i:2\tqs:i:0\t"
    "qe:i:5\tbc:B:S,1,2\tbq:i:200\n"
    "m2/3/ccs\t0\tchr2\t5\t20\t5=\t*\t0\t0\tACGTA\t*\tRG:Z:0000beef\tzm:i:3\tqs:i:100\tqe:i:200\n"
    "m1/4/0_4\t4\t*\t0\t0\t*\t*\t0\t0\tACGT\t*\tRG:Z:1a2b3c4d\tzm:i:4\tqs:i:0\tqe:i:4\n"};

/// The same kind of records without any read group.
inline const std::string SamWithoutReadGroups{
    "@HD\tVN:1.6\tSO:unknown\n"
    "r1\t4\t*\t0\t0\t*\t*\t0\t0\tACGT\t*\n"};

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
