#pragma once

#include <string>

#include "nuvora/InputLists.h"
#include "rellix/FastaReader.h"
#include "rellix/FastqReader.h"

namespace Nuvora {
namespace Selvo {

/// Calls visit(name, bases) for every record of a guide or read file, in
/// file order, streaming one record at a time. A name that satisfies
/// HasFastaEnding is read as FASTA, any other as FASTQ; each reader checks
/// the name and reports its own errors.
template <typename Visit>
void ForEachSequence(const std::string& file, Visit&& visit)
{
    if (HasFastaEnding(file)) {
        BAM::FastaReader reader{file};
        BAM::FastaSequence record;
        while (reader.GetNext(record)) visit(record.Name(), record.Bases());
    } else {
        BAM::FastqReader reader{file};
        BAM::FastqSequence record;
        while (reader.GetNext(record)) visit(record.Name(), record.Bases());
    }
}

}  // namespace Selvo
}  // namespace Nuvora
