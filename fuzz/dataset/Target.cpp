// Dataset XML: read from text, written in both path modes and read back;
// its filters turned into reference regions over the sequences of BAM
// headers; and the same XML loaded from files, alone, as a list and through
// two file lists (FOFNs) that may list each other, then saved to a file in
// another folder and loaded again.
//
// Input: the XML text, PartSeparator, the outer FOFN's text, PartSeparator,
// the inner FOFN's text, then PartSeparator and a SAM header text for each
// BAM file whose sequences the filters select from. The XML is written as
// "set.xml" and "sub/set.xml", the FOFNs as "outer.fofn" and "inner.fofn"
// and the first headers that parse as BAM files without records,
// "reads1.bam" to "reads4.bam", in the scratch folder; an empty FOFN part
// is not loaded.
// Nothing else named inside the input is opened: resource ids are arbitrary
// paths, and a FOFN whose entries could leave the scratch folder (absolute,
// "..", a URI scheme) is not loaded.

#include <htslib/hts.h>
#include <htslib/sam.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "rellix/dataset/DataSet.h"
#include "rellix/dataset/FilterIntervals.h"
#include "rellix/header/BamHeader.h"

namespace {

using namespace Nuvora;
using Fuzz::Try;

void ReadDataSet(const BAM::DataSet& dataset)
{
    Try([&] { dataset.TypeName(); });
    Try([&] { dataset.ResolvedResourceIds(); });
    Try([&] { dataset.AllFiles(); });
    Try([&] { dataset.BamFilenames(), dataset.FastaFiles(); });
}

void WriteAndReadBack(const BAM::DataSet& dataset)
{
    for (const int32_t pathMode : {0, 1}) {
        Try([&] {
            std::ostringstream written;
            dataset.SaveToStream(written, pathMode);
            std::ostringstream rewritten;
            BAM::DataSet::FromXml(written.str()).SaveToStream(rewritten, pathMode);
        });
    }
}

/// How many of the headers become BAM files a FOFN may list.
constexpr size_t MaxBamFiles = 4;

std::string BamFileName(size_t number)
{
    return "reads" + std::to_string(number) + ".bam";
}

std::vector<BAM::BamHeader> ParseHeaders(const std::vector<std::string>& texts)
{
    std::vector<BAM::BamHeader> headers;
    for (const std::string& text : texts) Try([&] { headers.emplace_back(text); });
    return headers;
}

/// Writes the first headers as BAM files holding no record, and removes
/// those an earlier input left, so that what a FOFN finds depends on this
/// input alone.
void WriteBamFiles(const std::vector<BAM::BamHeader>& headers)
{
    for (size_t i = 0; i < MaxBamFiles; ++i) Fuzz::RemoveScratchFile(BamFileName(i + 1));
    for (size_t i = 0; i < headers.size() && i < MaxBamFiles; ++i) {
        Try([&] {
            const auto header = BAM::ToHtslibHeader(headers[i]);
            const std::string path = Fuzz::ScratchFolder() + "/" + BamFileName(i + 1);
            htsFile* file = hts_open(path.c_str(), "wb");
            if (file == nullptr) return;
            if (sam_hdr_write(file, header.get()) != 0) {
                hts_close(file);
                Fuzz::RemoveScratchFile(BamFileName(i + 1));
                return;
            }
            if (hts_close(file) != 0) Fuzz::RemoveScratchFile(BamFileName(i + 1));
        });
    }
}

/// Whether every line, resolved as a FOFN entry is, stays in the FOFN's own
/// folder or below it.
bool ListsOnlyScratchFiles(const std::string& fofn)
{
    std::istringstream lines{fofn};
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("file://")) line.erase(0, 7);
        if (line.starts_with('/') || line.find("..") != std::string::npos ||
            line.find("://") != std::string::npos) {
            return false;
        }
    }
    return true;
}

/// The dataset loaded from a file name (or names), then saved in another
/// folder and loaded from there. Path mode 1 is the one that rewrites
/// relative resource ids for the new folder (mode 0 is written above).
/// What an earlier input saved is removed first, so that no FOFN finds it.
template <typename Names>
void LoadSaveLoad(const Names& names)
{
    Fuzz::RemoveScratchFile("out/saved.xml");
    const BAM::DataSet dataset{names};
    ReadDataSet(dataset);
    const std::string saved = Fuzz::ScratchFolder() + "/out/saved.xml";
    dataset.Save(saved, 1);
    ReadDataSet(BAM::DataSet{saved});
}

void LoadFiles(const std::string& xml, const std::string& outer, const std::string& inner)
{
    const std::string folder = Fuzz::ScratchFolder();
    std::filesystem::create_directories(folder + "/sub");
    std::filesystem::create_directories(folder + "/out");
    const std::string top = Fuzz::WriteScratchFile("set.xml", xml);
    const std::string nested = Fuzz::WriteScratchFile("sub/set.xml", xml);
    Try([&] { LoadSaveLoad(nested); });
    Try([&] { LoadSaveLoad(std::vector<std::string>{top, nested}); });

    if (outer.empty() || !ListsOnlyScratchFiles(outer) || !ListsOnlyScratchFiles(inner)) return;
    Fuzz::WriteScratchFile("inner.fofn", inner);
    Try([&] { LoadSaveLoad(Fuzz::WriteScratchFile("outer.fofn", outer)); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLogs();

    const auto parts = Fuzz::SplitParts(data, size, 4);
    const auto headers = ParseHeaders({parts.begin() + 3, parts.end()});
    Try([&] {
        const auto dataset = BAM::DataSet::FromXml(parts[0]);
        ReadDataSet(dataset);
        WriteAndReadBack(dataset);
        Try([&] { BAM::internal::FilterIntervals(headers, dataset.Filters()); });
    });
    WriteBamFiles(headers);
    LoadFiles(parts[0], parts[1], parts[2]);
    return 0;
}
