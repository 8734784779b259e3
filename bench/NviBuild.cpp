// NVI builder: time and peak memory for indexes of 1 and 4 million rows,
// first from rows handed over directly, then from BAM files of as many small
// records (written first with BamWriter, then indexed by
// CreateNviIndexForBam). The builder keeps fixed 64 KiB column buffers and
// spills them to its scratch file, so the peak resident memory should not
// grow with the row count; the figures show whether it does. Each BAM step
// runs in a child process of its own, so that its peak is its own.
//
// Usage: NviBuild [directory]   (default /tmp; the files made are removed)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "ChildRun.h"
#include "rellix/bamio/BamFile.h"
#include "rellix/bamio/BamWriter.h"
#include "rellix/header/BamHeader.h"
#include "rellix/nvi/CreateNviIndexForBam.h"
#include "rellix/nvi/NviBuilder.h"
#include "rellix/record/BamRecord.h"
#include "rellix/record/Tag.h"

namespace {

using namespace Nuvora::BAM;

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

void WriteBam(const std::string& bamFile, uint32_t records)
{
    const BamHeader header{
        "@HD\tVN:1.6\tSO:coordinate\n@SQ\tSN:chr1\tLN:100000000\n"
        "@RG\tID:1a2b3c4d\tPU:m1\tDS:READTYPE=SUBREAD\n"};
    BamWriter writer{bamFile, header, BamWriter::Config{}};
    BamRecord record;
    record.Impl().SetReferenceId(0).SetMapped(true).SetMapQuality(60);
    record.Impl().SetCigarData("20=");
    record.Impl().SetSequenceAndQualities("ACGTACGTACGTACGTACGT");
    record.Impl().AddTag("RG", Tag{std::string{"1a2b3c4d"}});
    for (uint32_t i = 0; i < records; ++i) {
        record.Impl()
            .SetName("m1/" + std::to_string(i) + "/0_20")
            .SetPosition(static_cast<int32_t>(i));
        writer.Write(record);
    }
    writer.Close();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string directory = argc > 1 ? argv[1] : "/tmp";
    const std::string nviFile = directory + "/rellix-bench.nvi";
    std::printf("%-12s %10s %10s %16s\n", "step", "rows", "seconds", "peak RSS (KiB)");
    for (const uint32_t rows : {1000000u, 4000000u}) {
        const auto start = std::chrono::steady_clock::now();
        Build(nviFile, rows);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%-12s %10u %10.2f %16ld\n", "rows", rows, elapsed.count(), PeakResidentKiB());
        std::remove(nviFile.c_str());
    }
    const std::string bamFile = directory + "/rellix-bench.bam";
    for (const uint32_t records : {1000000u, 4000000u}) {
        PrintChildRow("write BAM", 12, records, 10, "records", [&] { WriteBam(bamFile, records); });
        PrintChildRow("index BAM", 12, records, 10, "records",
                      [&] { CreateNviIndexForBam(BamFile{bamFile}, -1, 4); });
        std::remove((bamFile + ".nvi").c_str());
        std::remove(bamFile.c_str());
    }
    return 0;
}
