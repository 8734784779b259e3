// FASTA and FASTQ text with its FAI and GZI indexes, read the ways tovra
// cluster reads guide and read files: the streaming readers over the whole
// file, the indexed fetch of every record the index lists, and the
// restricted index and reader a consensus task opens for its cluster's reads.
//
// Input: one byte, then the file's text, PartSeparator, the ".fai" text,
// PartSeparator and the ".gzi" bytes. The byte's value modulo 4 chooses the
// file kind (plain FASTA, plain FASTQ, bgzipped FASTQ, bgzipped FASTA), its
// bits 2 and 3 the most data a BGZF block holds (65280, 4096, 256 or 32
// bytes: small blocks give a small input many blocks and ".gzi" entries).
// A bgzipped file is compressed here; without a ".gzi" part its ".gzi" is
// written with it, unless bit 4 asks for a file without one. Without a
// ".fai" part the index is built from the file (htslib then writes the
// ".gzi" of a bgzipped file anew). The file's data size is measured as the
// readers measure it, before the streaming readers run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "nuvora/cluster/ReadPreparation.h"
#include "nuvora/cluster/SequenceFiles.h"
#include "rellix/fastx/FaiIndex.h"
#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"
#include "rellix/fastx/UncompressedSize.h"

namespace {

using namespace Nuvora;
using Fuzz::Try;

/// Enough records to reach every kind of index line without letting one
/// input with thousands of lines slow the run down.
constexpr size_t MaxFetches = 16;

struct FileKind {
    const char* name;
    bool bgzipped;
};

constexpr FileKind Kinds[] = {
    {"input.fasta", false},
    {"input.fastq", false},
    {"input.fastq.gz", true},
    {"zipped.fasta", true},
};

constexpr size_t BlockSizes[] = {Fuzz::MaxBgzfBlockData, 4096, 256, 32};

void MeasureAndStream(const std::string& file)
{
    Try([&] { BAM::UncompressedSize(file); });
    Try([&] { Selvo::ForEachSequence(file, [](const std::string&, const std::string&) {}); });
}

void FetchFasta(const std::string& file)
{
    const BAM::IndexedFastaReader reader{file};
    const size_t count = std::min<size_t>(reader.Names().size(), MaxFetches);
    for (size_t row = 0; row < count; ++row) {
        const std::string name = reader.Name(row);
        const int32_t length = reader.SequenceLength(name);
        reader.Subsequence(name, 0, length);
        reader.Subsequence(name, length / 3, length / 2);
    }
}

/// Stops at the first name that fails, a name not in the index included.
void FetchFastq(BAM::IndexedFastqReader& reader, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        Selvo::FetchRead(reader, name);
        const auto length =
            static_cast<int32_t>(std::min<uint64_t>(reader.SequenceLength(name), 1 << 20));
        reader.Subsequence(name, length / 3, length / 2);
    }
}

/// The names of every second line of the ".fai" (up to MaxFetches), and one
/// that no line has: the reads of one cluster, as a consensus task asks for
/// them.
std::vector<std::string> ClusterNames(const std::string& faiFile)
{
    std::vector<std::string> names;
    std::ifstream in{faiFile};
    std::string line;
    for (size_t row = 0; names.size() < MaxFetches && std::getline(in, line); ++row) {
        if (row % 2 == 0) names.push_back(line.substr(0, line.find('\t')));
    }
    names.push_back("not-in-the-index");
    return names;
}

void ReadIndexed(const std::string& file, bool fasta)
{
    if (fasta) {
        Try([&] { FetchFasta(file); });
    } else {
        Try([&] {
            BAM::IndexedFastqReader reader{file};
            const size_t count = std::min<size_t>(reader.NumSequences(), MaxFetches);
            std::vector<std::string> names;
            for (size_t row = 0; row < count; ++row) names.push_back(reader.Name(row));
            FetchFastq(reader, names);
        });
    }
    const std::vector<std::string> names = ClusterNames(file + ".fai");
    Try([&] {
        const BAM::FaiIndex index{file + ".fai", names};
        for (const std::string& name : index.Names()) index.Entry(name);
    });
    if (!fasta) {
        Try([&] {
            BAM::IndexedFastqReader reader{file, names};
            FetchFastq(reader, names);
        });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLogs();
    if (size == 0) return 0;

    const FileKind& kind = Kinds[data[0] % std::size(Kinds)];
    const size_t blockSize = BlockSizes[(data[0] >> 2) % std::size(BlockSizes)];
    const bool withoutGzi = (data[0] & 0x10) != 0;
    const auto parts = Fuzz::SplitParts(data + 1, size - 1, 3);
    const std::string name = kind.name;
    const std::string& gzi = parts[2];
    Fuzz::RemoveScratchFile(name + ".fai");
    Fuzz::RemoveScratchFile(name + ".gzi");
    const std::string file =
        kind.bgzipped
            ? Fuzz::WriteScratchBgzf(name, parts[0], gzi.empty() && !withoutGzi, blockSize)
            : Fuzz::WriteScratchFile(name, parts[0]);
    if (kind.bgzipped && !gzi.empty() && !withoutGzi) Fuzz::WriteScratchFile(name + ".gzi", gzi);

    MeasureAndStream(file);
    try {
        if (parts[1].empty()) {
            BAM::FaiIndex::Create(file);
        } else {
            Fuzz::WriteScratchFile(name + ".fai", parts[1]);
        }
    } catch (const std::exception&) {
        return 0;
    }
    ReadIndexed(file, Selvo::HasFastaEnding(name));
    return 0;
}
