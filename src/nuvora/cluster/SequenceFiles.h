#pragma once

#include <cstdint>
#include <string>

#include "nuvora/cluster/InputLists.h"
#include "nuvora/cluster/UpperCaseBases.h"
#include "rellix/fastx/FastaReader.h"
#include "rellix/fastx/FastqReader.h"

namespace Nuvora {
namespace Selvo {

/// Throws std::runtime_error naming the file when it is a directory, or
/// when its first byte that is not white space (after decompression) is
/// neither '>' nor '@': the record parser would skip any amount of other
/// text silently. An empty file passes. A file that cannot be opened is
/// left for the reader to report.
void CheckSequenceText(const std::string& file);

/// Throws std::runtime_error naming the file and the record (its number from
/// 1) when the record has no name, or a name longer than a field of the read
/// information table holds (kReadInfoFieldLimit).
void CheckRecordName(const std::string& file, uint64_t number, const std::string& name);

/// Checks the names of every record of the guide or read input as the FAI
/// indexes of its files list them (CheckRecordName), before any record is
/// read. The indexes' own errors pass through.
void CheckIndexedNames(const InputFiles& input);

/// Checks the record's name (CheckRecordName) and throws std::runtime_error
/// naming the file and the record when it is a FASTQ record whose quality count
/// differs from its base count; pass qualities -1 for a FASTA record.
void CheckSequenceRecord(const std::string& file, uint64_t number, const std::string& name,
                         size_t bases, int64_t qualities);

/// Opens the indexed reader the later phases use on every file of the read
/// input, so that a missing or damaged index stops the run before any read
/// is assigned. With consensus every file is opened as FASTQ: a FASTA file
/// fails with the FASTQ reader's extension error, as the consensus needs base
/// qualities; without it a FASTA file is opened as FASTA.
void CheckIndexedReadFiles(const InputFiles& readInput, bool consensus);

/// Calls visit(name, bases) for every record of a guide or read file, in
/// file order, streaming one record at a time, and returns the number of
/// records. A name that satisfies HasFastaEnding is read as FASTA, any other
/// as FASTQ; each reader checks the name and reports its own errors. Bases
/// arrive upper-cased; a file that is no FASTA/FASTQ text and malformed
/// records are refused (CheckSequenceText, CheckSequenceRecord).
template <typename Visit>
uint64_t ForEachSequence(const std::string& file, Visit&& visit)
{
    uint64_t count = 0;
    std::string bases;
    if (HasFastaEnding(file)) {
        BAM::FastaReader reader{file};
        CheckSequenceText(file);
        BAM::FastaSequence record;
        while (reader.GetNext(record)) {
            CheckSequenceRecord(file, ++count, record.Name(), record.Bases().size(), -1);
            bases = record.Bases();
            UpperCaseBases(bases);
            visit(record.Name(), bases);
        }
    } else {
        BAM::FastqReader reader{file};
        CheckSequenceText(file);
        BAM::FastqSequence record;
        while (reader.GetNext(record)) {
            CheckSequenceRecord(file, ++count, record.Name(), record.Bases().size(),
                                static_cast<int64_t>(record.Qualities().size()));
            bases = record.Bases();
            UpperCaseBases(bases);
            visit(record.Name(), bases);
        }
    }
    return count;
}

}  // namespace Selvo
}  // namespace Nuvora
