// FASTA and FASTQ text with its FAI index, read the ways tovra cluster reads
// guide and read files: the streaming readers over the whole file, then the
// indexed fetch of every record the index lists.
//
// Input: one byte choosing the file kind (its value modulo 4: plain FASTA,
// plain FASTQ, bgzipped FASTQ, bgzipped FASTA), the file's text, then
// PartSeparator and the ".fai" text. Without a ".fai" part the index is
// built from the file. A bgzipped file is compressed here, with its ".gzi".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "FuzzInput.h"
#include "nuvora/cluster/ReadPreparation.h"
#include "nuvora/cluster/SequenceFiles.h"
#include "rellix/fastx/FaiIndex.h"
#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"

namespace {

using namespace Nuvora;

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

void StreamRecords(const std::string& file)
{
    try {
        Selvo::ForEachSequence(file, [](const std::string&, const std::string&) {});
    } catch (const std::exception&) {
    }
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

void FetchFastq(const std::string& file)
{
    BAM::IndexedFastqReader reader{file};
    const size_t count = std::min<size_t>(reader.NumSequences(), MaxFetches);
    for (size_t row = 0; row < count; ++row) {
        const std::string name = reader.Name(row);
        Selvo::FetchRead(reader, name);
        const auto length =
            static_cast<int32_t>(std::min<uint64_t>(reader.SequenceLength(name), 1 << 20));
        reader.Subsequence(name, length / 3, length / 2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLogs();
    if (size == 0) return 0;

    const FileKind& kind = Kinds[data[0] % std::size(Kinds)];
    const auto parts = Fuzz::SplitParts(data + 1, size - 1, 2);
    const std::string name = kind.name;
    Fuzz::RemoveScratchFile(name + ".fai");
    Fuzz::RemoveScratchFile(name + ".gzi");
    const std::string file = kind.bgzipped ? Fuzz::WriteScratchBgzf(name, parts[0], true)
                                           : Fuzz::WriteScratchFile(name, parts[0]);

    StreamRecords(file);
    try {
        if (parts[1].empty()) {
            BAM::FaiIndex::Create(file);
        } else {
            Fuzz::WriteScratchFile(name + ".fai", parts[1]);
        }
        if (Selvo::HasFastaEnding(name)) {
            FetchFasta(file);
        } else {
            FetchFastq(file);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
