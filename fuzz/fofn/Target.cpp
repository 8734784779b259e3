// Guide files and file lists (FOFNs) as tovra cluster reads them: the list
// parser, the off-target group list and the guide table built from a guide
// file named by a list.
//
// Input: one byte choosing the guide file kind (bit 0: FASTQ instead of
// FASTA), homopolymer compression (bit 1) and the k-mer size (the rest, an
// odd size from 5 to 31), then the list text, PartSeparator, the guide file's
// text, PartSeparator and its ".fai" text (built from the file when empty).
// The list's own entries are parsed but never opened: they are arbitrary
// paths, and the guide table reads a list written here naming the guide
// file.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "FuzzInput.h"
#include "nuvora/cluster/GuideInfo.h"
#include "nuvora/cluster/InputLists.h"
#include "rellix/fastx/FaiIndex.h"

namespace {

using namespace Nuvora;

void ReadLists(const std::string& listText)
{
    try {
        std::istringstream in{listText};
        Selvo::ReadFofnLines(in, "guides.fofn");
    } catch (const std::exception&) {
    }
    try {
        Selvo::ReadOffTargetGroups(Fuzz::WriteScratchFile("groups.fofn", listText));
    } catch (const std::exception&) {
    }
}

void ReadGuides(const std::string& name, const std::string& text, const std::string& fai,
                uint8_t kmerSize, bool noHpc)
{
    Fuzz::RemoveScratchFile(name + ".fai");
    const std::string file = Fuzz::WriteScratchFile(name, text);
    try {
        if (fai.empty()) {
            BAM::FaiIndex::Create(file);
        } else {
            Fuzz::WriteScratchFile(name + ".fai", fai);
        }
        const std::string list = Fuzz::WriteScratchFile("guides.fofn", file + "\n");
        Selvo::GetGuideInfo(list, kmerSize, noHpc);
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLogs();
    if (size == 0) return 0;

    const uint8_t choice = data[0];
    const std::string name = (choice & 1) != 0 ? "guides.fastq" : "guides.fasta";
    const bool noHpc = (choice & 2) != 0;
    const auto kmerSize = static_cast<uint8_t>(5 + 2 * ((choice >> 2) % 14));
    const auto parts = Fuzz::SplitParts(data + 1, size - 1, 3);

    ReadLists(parts[0]);
    ReadGuides(name, parts[1], parts[2], kmerSize, noHpc);
    return 0;
}
