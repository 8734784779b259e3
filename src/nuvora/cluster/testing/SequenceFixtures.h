#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rellix/fastx/FaiIndex.h"
#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace Selvo {
namespace testing {

/// A sequence record: name and bases.
using Record = std::pair<std::string, std::string>;

/// n random bases; the same generator state gives the same bases.
inline std::string RandomBases(std::mt19937& random, size_t n)
{
    std::uniform_int_distribution<int> base{0, 3};
    std::string bases(n, 'A');
    for (auto& b : bases) b = "ACGT"[base(random)];
    return bases;
}

/// Writes the records as FASTA, one line each, with the FAI index beside
/// the file; returns the file's full name.
inline std::string WriteIndexedFasta(const BAM::testing::TempDirectory& dir,
                                     const std::string& name, const std::vector<Record>& records)
{
    std::string text;
    for (const auto& [id, bases] : records) text += '>' + id + '\n' + bases + '\n';
    const auto file = dir.Write(name, text);
    BAM::FaiIndex::Create(file);
    return file;
}

/// Writes the records as FASTQ with quality 'I' for every base; returns the
/// file's full name.
inline std::string WriteFastq(const BAM::testing::TempDirectory& dir, const std::string& name,
                              const std::vector<Record>& records)
{
    std::string text;
    for (const auto& [id, bases] : records) {
        text += '@' + id + '\n' + bases + "\n+\n" + std::string(bases.size(), 'I') + '\n';
    }
    return dir.Write(name, text);
}

}  // namespace testing
}  // namespace Selvo
}  // namespace Nuvora
