// NVI builder: time and peak memory for indexes of 1 and 4 million rows.
// The builder keeps fixed 64 KiB column buffers and spills them to its
// scratch file, so the peak resident memory should not grow with the row
// count; the figures show whether it does.
//
// Usage: NviBuild [directory]   (default /tmp; the index files are removed)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "rellix/nvi/NviBuilder.h"

namespace {

using Nuvora::BAM::NviBuilder;
using Nuvora::BAM::NviRow;

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Build(const std::string& nviFile, uint32_t rows)
{
    NviBuilder builder{nviFile, 2, -1, 4};
    NviRow row;
    row.hasBarcodes = true;
    for (uint32_t i = 0; i < rows; ++i) {
        row.rgId = static_cast<int32_t>(0x1234abcd + i % 4);
        row.qEnd = static_cast<int32_t>(5000 + i % 3000);
        row.holeNumber = static_cast<int32_t>(i);
        row.readQual = 0.99f;
        row.fileOffset = static_cast<int64_t>(i) * 40000;
        row.tId = i < rows / 2 ? 0 : 1;
        row.tStart = i;
        row.tEnd = i + 5000;
        row.aStart = 0;
        row.aEnd = 5000;
        row.nM = 4990;
        row.nMM = 10;
        row.mapQV = 60;
        row.bc_forward = static_cast<int16_t>(i % 96);
        row.bc_reverse = static_cast<int16_t>(i % 96);
        row.bc_qual = 90;
        builder.AddRow(row);
    }
    builder.Close();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string directory = argc > 1 ? argv[1] : "/tmp";
    const std::string nviFile = directory + "/rellix-bench.nvi";
    std::printf("%10s %10s %16s\n", "rows", "seconds", "peak RSS (KiB)");
    for (const uint32_t rows : {1000000u, 4000000u}) {
        const auto start = std::chrono::steady_clock::now();
        Build(nviFile, rows);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%10u %10.2f %16ld\n", rows, elapsed.count(), PeakResidentKiB());
        std::remove(nviFile.c_str());
    }
    return 0;
}
