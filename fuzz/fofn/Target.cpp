// Guide files and file lists (FOFNs) as tovra cluster reads them: the list
// parser, the off-target group list, the guide table built from a guide file
// named by a list, and the checks a run makes of its input lists.
//
// Input: one byte choosing the guide file kind (bit 0: FASTQ instead of
// FASTA), homopolymer compression (bit 1) and the k-mer size (the rest, an
// odd size from 5 to 31), then the list text, PartSeparator, the guide file's
// text, PartSeparator and its ".fai" text (built from the file when empty).
// The guide table reads a list written here naming the guide file. Then the
// list is given to cluster's input checks as its guide, read and off-target
// group list ("inputs.fofn", with the scratch folder as the working
// directory): its files checked, opened with the indexed readers (as FASTQ
// for a consensus run when bit 0 is set, FASTA files as FASTA otherwise) and
// every input name gathered. That happens only when every entry stays in the
// scratch folder (the guide file and its ".fai", the lists) and the list is
// short; other entries are arbitrary paths and are parsed only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "FuzzInput.h"
#include "nuvora/cluster/ClusterRunFiles.h"
#include "nuvora/cluster/GuideInfo.h"
#include "nuvora/cluster/InputLists.h"
#include "nuvora/cluster/KivSettings.h"
#include "nuvora/cluster/SequenceFiles.h"
#include "rellix/fastx/FaiIndex.h"

namespace {

using namespace Nuvora;
using Fuzz::Try;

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
        Selvo::GetGuideInfo(Selvo::InputFiles{list}, kmerSize, noHpc);
    } catch (const std::exception&) {
    }
}

/// Longest list whose files the input checks open: a list naming one file
/// hundreds of times would only repeat the work.
constexpr size_t MaxCheckedEntries = 8;

void CheckInputs(const std::string& listText, bool consensus)
{
    if (!Fuzz::ListsOnlyScratchFiles(listText) ||
        static_cast<size_t>(std::count(listText.begin(), listText.end(), '\n')) >=
            MaxCheckedEntries) {
        return;
    }
    Fuzz::WriteScratchFile("inputs.fofn", listText);
    Fuzz::InScratchFolder([&] {
        const Selvo::InputFiles inputs{"inputs.fofn"};
        Try([&] { Selvo::CheckInputFiles(inputs, "Read"); });
        Try([&] { Selvo::CheckIndexedReadFiles(inputs, consensus); });
        Try([&] {
            Selvo::KivSettings settings;
            settings.guideInput = inputs;
            settings.readInput = inputs;
            settings.offTargetGroups = "inputs.fofn";
            settings.prefix = "out";
            Selvo::CheckOutputsAreNoInputs(settings);
        });
    });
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
    CheckInputs(parts[0], (choice & 1) != 0);
    return 0;
}
