/*
 * Validates guide and read files before their records are used. CheckSequenceText looks at the
 * start of a file's text, and CheckRecordName and CheckSequenceRecord check each record as
 * ForEachSequence streams it. CheckIndexedNames and CheckIndexedReadFiles open the FAI-indexed
 * readers over every input file, so that index and name errors stop the run early. Each message
 * names the file through Utility::Excerpt.
 */
#include "nuvora/cluster/SequenceFiles.h"

#include <zlib.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "nuvora/cluster/ReadInfoField.h"
#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace Selvo {

void CheckSequenceText(const std::string& file)
{
    // The error_code overload keeps a failed status query from throwing; it then answers false,
    // and the open below decides.
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        throw std::runtime_error("Not a FASTA or FASTQ file: \"" + Utility::Excerpt(file) +
                                 "\" is a directory.");
    }
    // zlib reads an uncompressed file as it is, so plain and gzip text go through the same check.
    gzFile in = gzopen(file.c_str(), "r");
    if (in == nullptr) return;
    int byte = gzgetc(in);
    while (byte != -1 && std::isspace(byte)) byte = gzgetc(in);
    gzclose(in);
    // Here byte is the first byte that is not white space, or -1 when gzgetc found nothing more.
    if (byte != -1 && byte != '>' && byte != '@') {
        throw std::runtime_error("Not a FASTA or FASTQ file: \"" + Utility::Excerpt(file) +
                                 "\" does not start with a '>' or '@' record header.");
    }
}

namespace {

std::string RecordOf(const std::string& file, uint64_t number)
{
    return "record " + std::to_string(number) + " of \"" + Utility::Excerpt(file) + "\"";
}

}  // namespace

void CheckRecordName(const std::string& file, uint64_t number, const std::string& name)
{
    if (name.empty()) {
        throw std::runtime_error("Malformed " + RecordOf(file, number) +
                                 ": the record has no name.");
    }
    // A name of exactly kReadInfoFieldLimit bytes is accepted.
    if (name.size() > kReadInfoFieldLimit) {
        throw std::runtime_error("The name of " + RecordOf(file, number) + " has " +
                                 std::to_string(name.size()) + " bytes, more than the " +
                                 std::to_string(kReadInfoFieldLimit) +
                                 " a field of the read information table holds: \"" +
                                 Utility::Excerpt(name) + "\". Shorten the name.");
    }
}

void CheckSequenceRecord(const std::string& file, uint64_t number, const std::string& name,
                         size_t bases, int64_t qualities)
{
    CheckRecordName(file, number, name);
    // A negative count marks a FASTA record, and the cast happens only after that test, so it
    // cannot wrap.
    if (qualities >= 0 && static_cast<size_t>(qualities) != bases) {
        throw std::runtime_error("Malformed FASTQ " + RecordOf(file, number) + " (\"" +
                                 Utility::Excerpt(name) + "\"): " + std::to_string(qualities) +
                                 " quality values for " + std::to_string(bases) + " bases.");
    }
}

void CheckIndexedNames(const InputFiles& input)
{
    ForEachInputFile(input, [](const std::string& file) {
        const std::vector<std::string> names = HasFastaEnding(file)
                                                   ? BAM::IndexedFastaReader{file}.Names()
                                                   : BAM::IndexedFastqReader{file}.Names();
        // Rows count from 1 in index order, matching the record numbers CheckSequenceRecord
        // reports.
        for (size_t row = 0; row < names.size(); ++row) CheckRecordName(file, row + 1, names[row]);
    });
}

void CheckIndexedReadFiles(const InputFiles& readInput, bool consensus)
{
    ForEachInputFile(readInput, [consensus](const std::string& file) {
        // The reader is built and dropped at once; only the checks its constructor makes matter
        // here.
        if (!consensus && HasFastaEnding(file))
            BAM::IndexedFastaReader{file};
        else
            BAM::IndexedFastqReader{file};
    });
}

}  // namespace Selvo
}  // namespace Nuvora
