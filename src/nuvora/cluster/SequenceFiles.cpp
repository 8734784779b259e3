#include "nuvora/cluster/SequenceFiles.h"

#include <zlib.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"

namespace Nuvora {
namespace Selvo {

void CheckSequenceText(const std::string& file)
{
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        throw std::runtime_error("Not a FASTA or FASTQ file: \"" + file + "\" is a directory.");
    }
    gzFile in = gzopen(file.c_str(), "r");
    if (in == nullptr) return;
    int byte = gzgetc(in);
    while (byte != -1 && std::isspace(byte)) byte = gzgetc(in);
    gzclose(in);
    if (byte != -1 && byte != '>' && byte != '@') {
        throw std::runtime_error("Not a FASTA or FASTQ file: \"" + file +
                                 "\" does not start with a '>' or '@' record header.");
    }
}

void CheckSequenceRecord(const std::string& file, uint64_t number, const std::string& name,
                         size_t bases, int64_t qualities)
{
    const std::string where = "record " + std::to_string(number) + " of \"" + file + "\"";
    if (name.empty()) throw std::runtime_error("Malformed " + where + ": the record has no name.");
    if (qualities >= 0 && static_cast<size_t>(qualities) != bases) {
        throw std::runtime_error("Malformed FASTQ " + where + " (\"" + name +
                                 "\"): " + std::to_string(qualities) + " quality values for " +
                                 std::to_string(bases) + " bases.");
    }
}

void CheckIndexedReadFiles(const std::string& readInput, bool consensus)
{
    for (const auto& file : ExpandInputFiles(readInput)) {
        if (!consensus && HasFastaEnding(file))
            BAM::IndexedFastaReader{file};
        else
            BAM::IndexedFastqReader{file};
    }
}

}  // namespace Selvo
}  // namespace Nuvora
