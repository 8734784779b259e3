#pragma once

#include <random>
#include <string>
#include <vector>

#include "nuvora/cluster/ClusterModel.h"
#include "nuvora/cluster/ReverseComplement.h"
#include "nuvora/cluster/testing/SequenceFixtures.h"
#include "rellix/fastx/FaiIndex.h"
#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace Selvo {
namespace testing {

/// One FASTQ record; qualities empty means 'I' (Q40) for every base.
struct FastqRecord {
    std::string name;
    std::string bases;
    std::string qualities;
};

/// Writes the records as FASTQ with the FAI index beside the file; returns
/// the file's full name.
inline std::string WriteIndexedFastq(const BAM::testing::TempDirectory& dir,
                                     const std::string& name,
                                     const std::vector<FastqRecord>& records)
{
    std::string text;
    for (const auto& r : records) {
        const auto quals = r.qualities.empty() ? std::string(r.bases.size(), 'I') : r.qualities;
        text += '@' + r.name + '\n' + r.bases + "\n+\n" + quals + '\n';
    }
    const auto file = dir.Write(name, text);
    BAM::FaiIndex::Create(file);
    return file;
}

/// The locus reads as read assignment leaves them: name, group, read file,
/// length and rounded length; every read forward.
inline ReadsByName LocusReads(const std::vector<FastqRecord>& records, const std::string& readFile,
                              const std::string& group)
{
    ReadsByName reads;
    for (const auto& r : records) {
        ReadInfo info;
        info.name = r.name;
        info.guide = group;
        info.readFile = readFile;
        info.secondGuide = "NA";
        info.length = static_cast<uint32_t>(r.bases.size());
        info.roundedLength = static_cast<int32_t>((info.length + 50) / 100 * 100);
        reads[r.name] = info;
    }
    return reads;
}

/// "read000", "read001", ...
inline std::string ReadName(size_t i)
{
    std::string digits = std::to_string(i);
    return "read" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

/// Two haplotypes of `length` random bases that differ by one base in the
/// middle ("CAG" against "CTG", so homopolymer compression keeps the site).
struct SnpHaplotypes {
    std::string first;
    std::string second;
};

inline SnpHaplotypes MakeSnpHaplotypes(std::mt19937& random, size_t length)
{
    SnpHaplotypes haps;
    haps.first = RandomBases(random, length);
    const size_t site = length / 2;
    haps.first.replace(site - 1, 3, "CAG");
    haps.second = haps.first;
    haps.second[site] = 'T';
    return haps;
}

/// nFirst reads of the first haplotype, then nSecond of the second, named in
/// that order; every third read (the third, sixth, ...) is reverse
/// complemented.
inline std::vector<FastqRecord> SnpLocusReads(const SnpHaplotypes& haps, size_t nFirst,
                                              size_t nSecond)
{
    std::vector<FastqRecord> records;
    for (size_t i = 0; i < nFirst + nSecond; ++i) {
        std::string bases = i < nFirst ? haps.first : haps.second;
        if (i % 3 == 2) ReverseComplement(bases);
        records.push_back({ReadName(i), bases, ""});
    }
    return records;
}

}  // namespace testing
}  // namespace Selvo
}  // namespace Nuvora
