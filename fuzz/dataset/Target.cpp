// Dataset XML: read from text, written in both path modes and read back,
// every element's text reading back as itself (else the target aborts);
// its filters turned into reference regions over the sequences of BAM
// headers; and the same XML loaded from files, alone, as a list and through
// two file lists (FOFNs) that may list each other, then saved to a file in
// another folder and loaded again; the NVI indexes of the BAM files a loaded
// dataset names, concatenated and as lists.
//
// Input: the XML text, PartSeparator, the outer FOFN's text, PartSeparator,
// the inner FOFN's text, then PartSeparator and a SAM header text for each
// BAM file whose sequences the filters select from. The XML is written as
// "set.xml" and "sub/set.xml", the FOFNs as "outer.fofn" and "inner.fofn"
// and the first headers that parse as BAM files without records,
// "reads1.bam" to "reads4.bam", in the scratch folder, each with a fixed
// ".nvi" of one read; an empty FOFN part is not loaded.
// Nothing else named inside the input is opened: resource ids are arbitrary
// paths, and a FOFN whose entries could leave the scratch folder (absolute,
// "..", a URI scheme) is not loaded.

#include <htslib/hts.h>
#include <htslib/sam.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "rellix/dataset/DataSet.h"
#include "rellix/dataset/FilterIntervals.h"
#include "rellix/dataset/XmlReader.h"
#include "rellix/dataset/XmlWriter.h"
#include "rellix/header/BamHeader.h"
#include "rellix/nvi/NviIndexIO.h"
#include "rellix/nvi/NviIndexList.h"
#include "rellix/nvi/NviRawData.h"
#include "rellix/nvi/NviSectionFlag.h"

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

/// The texts of every element of the tree, sorted: the writer puts the
/// children of a collection metadata element in their schema's order.
std::vector<std::string> SortedTexts(const BAM::internal::DataSetElement& root)
{
    std::vector<std::string> texts;
    std::vector<const BAM::internal::DataSetElement*> pending{&root};
    while (!pending.empty()) {
        const BAM::internal::DataSetElement* element = pending.back();
        pending.pop_back();
        texts.push_back(element->Text());
        for (const auto& child : element->Children())
            if (child) pending.push_back(child.get());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

/// What the writer wrote reads back, with every text as it was.
void TextsReadBack(const std::string& xml)
{
    std::unique_ptr<BAM::DataSetBase> read;
    std::ostringstream written;
    try {
        std::istringstream in{xml};
        read = BAM::XmlReader::FromStream(in);
        BAM::XmlWriter::ToStream(*read, written, 1);
    } catch (const std::exception&) {
        return;
    }
    std::istringstream in{written.str()};
    if (SortedTexts(*BAM::XmlReader::FromStream(in)) != SortedTexts(*read)) std::abort();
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

/// The NVI index of one read, with the sections given: what a BAM file's
/// ".nvi" holds for the dataset's NVI to concatenate (the BAM files have no
/// records; nothing compares the two).
BAM::NviRawData IndexOfOneRead(BAM::NviSectionFlag sections)
{
    using BAM::NviSectionFlag;
    BAM::NviRawData index;
    index.Sections(static_cast<uint16_t>(sections)).NumReads(1);
    auto& basic = index.BasicData();
    basic.rgId = {-1};
    basic.qStart = {0};
    basic.qEnd = {100};
    basic.holeNumber = {7};
    basic.readQual = {0.9F};
    basic.ctxt_flag = {3};
    basic.fileOffset = {0x4000};
    if (index.HasMappedData()) {
        auto& mapped = index.MappedData();
        mapped.tId = {0};
        mapped.tStart = {10};
        mapped.tEnd = {60};
        mapped.aStart = {0};
        mapped.aEnd = {50};
        mapped.revStrand = {1};
        mapped.nM = {48};
        mapped.nMM = {2};
        mapped.mapQV = {60};
    }
    if (index.HasBarcodeData()) {
        auto& barcodes = index.BarcodeData();
        barcodes.bc_forward = {1};
        barcodes.bc_reverse = {2};
        barcodes.bc_qual = {30};
    }
    return index;
}

/// Writes the ".nvi" of each BAM file a FOFN may list, once per process:
/// they never change, and their sections differ (none, mapped, barcodes,
/// both), so that concatenating any of them meets every kind of missing
/// section.
void WriteNviFiles()
{
    using BAM::NviSectionFlag;
    static const bool written = [] {
        const NviSectionFlag sections[MaxBamFiles] = {
            NviSectionFlag{}, NviSectionFlag::MAPPED, NviSectionFlag::BARCODE,
            NviSectionFlag::MAPPED | NviSectionFlag::BARCODE};
        for (size_t i = 0; i < MaxBamFiles; ++i) {
            BAM::NviIndexIO::Save(IndexOfOneRead(sections[i]),
                                  Fuzz::ScratchFolder() + "/" + BamFileName(i + 1) + ".nvi");
        }
        return true;
    }();
    (void)written;
}

/// Writes the first headers as BAM files holding no record, and removes
/// those an earlier input left, so that what a FOFN finds depends on this
/// input alone.
void WriteBamFiles(const std::vector<BAM::BamHeader>& headers)
{
    WriteNviFiles();
    for (size_t i = 0; i < MaxBamFiles; ++i) Fuzz::RemoveScratchFile(BamFileName(i + 1));
    for (size_t i = 0; i < headers.size() && i < MaxBamFiles; ++i) {
        Try([&] {
            const auto header = BAM::ToHtslibHeader(headers[i]);
            const std::string path = Fuzz::ScratchFolder() + "/" + BamFileName(i + 1);
            // Uncompressed BGZF ("wb0"): deflate would cost more than every
            // parser of the input together.
            htsFile* file = hts_open(path.c_str(), "wb0");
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

/// How many BAM files a dataset may name for its NVI indexes to be loaded:
/// a list that names one file hundreds of times would only repeat the work.
constexpr size_t MaxNviLoads = 8;

/// The NVI indexes of the dataset's BAM files, concatenated and as lists, as
/// a tool opens them: only when every BAM file the dataset names is in the
/// scratch folder (written above, or missing there).
void LoadNviIndexes(const BAM::DataSet& dataset)
{
    static const std::string folder =
        std::filesystem::canonical(Fuzz::ScratchFolder()).string() + "/";
    const auto names = dataset.BamFilenames();
    if (names.size() > MaxNviLoads) return;
    for (const std::string& name : names) {
        if (!name.starts_with(folder) || name.find("..") != std::string::npos) return;
    }
    Try([&] { BAM::NviRawData{dataset}; });
    Try([&] { BAM::LoadNviIndexList(dataset); });
    Try([&] {
        const auto files = dataset.BamFiles();
        if (!files.empty()) BAM::LoadNviIndexList(files.front());
    });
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
    LoadNviIndexes(dataset);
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

    if (outer.empty() || !Fuzz::ListsOnlyScratchFiles(outer) ||
        !Fuzz::ListsOnlyScratchFiles(inner)) {
        return;
    }
    Fuzz::WriteScratchFile("inner.fofn", inner);
    Try([&] { LoadSaveLoad(Fuzz::WriteScratchFile("outer.fofn", outer)); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLogs();

    const auto parts = Fuzz::SplitParts(data, size, 4);
    const auto headers = ParseHeaders({parts.begin() + 3, parts.end()});
    TextsReadBack(parts[0]);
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
