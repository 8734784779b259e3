#pragma once

#include <fcntl.h>
#include <htslib/sam.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "rellix/testing/BgzfFiles.h"
#include "rellix/testing/HtslibTestFiles.h"
#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace BAM {
namespace testing {

/// A small SAM text: two references, a read group and five records, the
/// first two unmapped with position -1 (bin 4680), then mapped ones sorted by
/// position.
inline const std::string SmallSam{
    "@HD\tVN:1.6\tSO:coordinate\n"
    "@SQ\tSN:chr1\tLN:100000\n"
    "@SQ\tSN:chr2\tLN:5000\n"
    "@RG\tID:rg1\tSM:sample\n"
    "r1\t0\tchr1\t1\t60\t4M\t*\t0\t0\tACGT\tIIII\tRG:Z:rg1\n"
    "r2\t16\tchr1\t16384\t60\t2M\t*\t0\t0\tAC\t##\tRG:Z:rg1\tNM:i:0\n"
    "r3\t0\tchr2\t10\t60\t3M1I2M\t*\t0\t0\tACGTAC\t*\tRG:Z:rg1\n"
    "u1\t4\t*\t0\t0\t*\t*\t0\t0\tGGGG\t!!!!\n"
    "u2\t4\t*\t0\t0\t*\t*\t0\t0\tTT\t++\tXY:B:s,1,-2\n"};

/// Converts SAM text into a file in the given htslib mode ("wb" BAM, "wc"
/// CRAM, "w" SAM) and returns its name.
inline std::string WriteAlignmentFile(const TempDirectory& dir, const std::string& name,
                                      const std::string& samText, const char* mode = "wb")
{
    const std::string sam = dir.Write(name + ".source.sam", samText);
    const std::string out = dir.File(name);
    const SamFilePtr in{sam_open(sam.c_str(), "r")};
    const SamHeaderPtr header{in ? sam_hdr_read(in.get()) : nullptr};
    const SamFilePtr file{sam_open(out.c_str(), mode)};
    if (!header || !file || sam_hdr_write(file.get(), header.get()) != 0)
        throw std::runtime_error{"cannot convert " + sam};
    bam1_t* record = bam_init1();
    int status = 0;
    while ((status = sam_read1(in.get(), header.get(), record)) >= 0) {
        if (sam_write1(file.get(), header.get(), record) < 0) status = -100;
        if (status < 0) break;
    }
    bam_destroy1(record);
    if (status != -1) throw std::runtime_error{"cannot convert the records of " + sam};
    return out;
}

/// Makes a file the process's standard input while the object lives.
class StandardInputFrom {
public:
    explicit StandardInputFrom(const std::string& filename) : saved_{::dup(STDIN_FILENO)}
    {
        const int file = ::open(filename.c_str(), O_RDONLY);
        if (saved_ < 0 || file < 0 || ::dup2(file, STDIN_FILENO) < 0)
            throw std::runtime_error{"cannot read standard input from " + filename};
        ::close(file);
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;
    ~StandardInputFrom()
    {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

private:
    int saved_;
};

/// A BGZF file that starts like BAM but whose header text is cut short.
inline std::string WriteBamWithBrokenHeader(const TempDirectory& dir, const std::string& name)
{
    const std::string filename = dir.File(name);
    WriteBgzfFile(filename, std::string{"BAM\1\x0a\0\0\0@HD\tVN:1", 13});
    return filename;
}

inline bool HaveSamtools()
{
    return HaveCommand("samtools");
}

/// The standard output of a command of the test's own making.
inline std::string CommandOutput(const TempDirectory& dir, const std::string& command)
{
    const std::string out = dir.File("command.out");
    RunCommand(command + " > '" + out + "'");
    return ReadFile(out);
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
