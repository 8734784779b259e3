#include "rellix/dataset/DataSetIO.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "rellix/dataset/ResourceIds.h"
#include "rellix/dataset/TypedDataSets.h"
#include "rellix/dataset/XmlReader.h"
#include "rellix/dataset/XmlWriter.h"
#include "rellix/files/ErrnoReason.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/files/ReadFofnLines.h"
#include "rellix/files/StringUtilities.h"
#include "rellix/files/TempFile.h"

namespace Nuvora {
namespace BAM {
namespace {

class DataSetFileException : public std::exception {
public:
    DataSetFileException(const std::string& filename, const std::string& reason)
    {
        std::ostringstream message;
        message << "[rellix] dataset I/O ERROR: " << reason << ":\n  file: " << filename;
        AppendErrnoReason(message);
        message_ = message.str();
    }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// One load: the FOFNs being read, outermost first, and all that were read,
// by their canonical names; and the datasets of the files reached so far.
struct Load {
    std::vector<std::string> chain;
    std::set<std::string> loaded;
    std::vector<std::unique_ptr<DataSetBase>> datasets;
};

std::optional<std::string> LoadNames(const std::vector<std::string>& names, Load& load);

std::unique_ptr<DataSetBase> LoadXml(const std::string& name)
{
    errno = 0;
    std::ifstream in{name};
    if (!in) throw DataSetFileException{name, "could not open XML file for reading"};
    // Its relative resource ids name files next to it, wherever it is loaded
    // from (a FOFN, a list) and whatever it is merged into.
    return XmlReader::FromStream(in, name);
}

std::unique_ptr<DataSetBase> LoadBam(const std::string& name)
{
    const BamFile file{name};
    std::unique_ptr<DataSetBase> dataset;
    if (file.Header().SortOrder() == "coordinate")
        dataset = std::make_unique<AlignmentSet>();
    else
        dataset = std::make_unique<SubreadSet>();
    dataset->ExternalResources().Add(ExternalResource{file});
    return dataset;
}

std::unique_ptr<DataSetBase> LoadFasta(const std::string& name)
{
    auto dataset = std::make_unique<ReferenceSet>();
    dataset->ExternalResources().Add(
        ExternalResource{"Nuvora.ReferenceFile.ReferenceFastaFile", name});
    return dataset;
}

std::unique_ptr<DataSetBase> LoadFile(const std::string& name)
{
    if (EndsWithIgnoringCase(name, ".xml")) return LoadXml(name);
    if (EndsWithIgnoringCase(name, ".bam")) return LoadBam(name);
    if (EndsWithIgnoringCase(name, ".fasta") || EndsWithIgnoringCase(name, ".fa"))
        return LoadFasta(name);
    throw std::runtime_error{"[rellix] dataset I/O ERROR: unsupported extension:\n  file: " + name};
}

std::string CanonicalName(const std::string& name)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(name, error);
    return error ? name : canonical.string();
}

// Nothing when the FOFN was read before in this load: each FOFN is loaded
// once, however many FOFNs list it, so that FOFNs listing each other several
// times cannot multiply the work (nor the counts).
std::optional<std::string> LoadFofn(const std::string& name, Load& load)
{
    const std::string directory = FileUtilities::DirectoryOf(name);
    errno = 0;
    std::ifstream in{name};
    if (!in) throw DataSetFileException{name, "could not open FOFN for reading"};

    const std::string canonical = CanonicalName(name);
    errno = 0;
    if (std::find(load.chain.begin(), load.chain.end(), canonical) != load.chain.end())
        throw DataSetFileException{name, "FOFN lists itself, directly or through other FOFNs"};
    if (load.chain.size() >= DataSetIO::MaxFofnDepth)
        throw DataSetFileException{name, "FOFNs nested deeper than " +
                                             std::to_string(DataSetIO::MaxFofnDepth) + " levels"};
    if (!load.loaded.insert(canonical).second) return std::nullopt;

    std::vector<std::string> entries = ReadFofnLines(in);
    for (std::string& entry : entries) entry = internal::ResolveResourceId(entry, directory);

    load.chain.push_back(canonical);
    std::optional<std::string> kind = LoadNames(entries, load);
    load.chain.pop_back();
    return kind;
}

// Adds the datasets of the name to the load; gives the kind (root name) of
// the first one, nothing when the name is a FOFN read before.
std::optional<std::string> LoadName(const std::string& name, Load& load)
{
    if (EndsWithIgnoringCase(name, ".fofn")) return LoadFofn(name, load);
    load.datasets.push_back(LoadFile(name));
    return load.datasets.back()->LocalName();
}

// The datasets of a FOFN tree are not merged FOFN by FOFN, which would copy
// every deeper dataset once per level: they are all merged into the first
// in one pass. Each list (and each FOFN) is still held to the kinds a merge
// of its own datasets accepts: its first dataset's, or the generic one.
std::optional<std::string> LoadNames(const std::vector<std::string>& names, Load& load)
{
    if (names.empty()) throw std::runtime_error{"[rellix] dataset I/O ERROR: empty input URI list"};
    std::optional<std::string> first;
    for (const std::string& name : names) {
        const std::optional<std::string> kind = LoadName(name, load);
        if (!kind) continue;
        if (!first)
            first = kind;
        else if (*kind != *first && *kind != "DataSet")
            throw std::runtime_error{
                "[rellix] dataset ERROR: cannot merge different dataset types"};
    }
    return first;
}

// The document as saved at the file name: every id names the file its
// resource names, read from the file's real directory.
std::string DocumentText(const DataSetBase& dataset, const std::string& filename,
                         const int32_t pathMode)
{
    std::ostringstream xml;
    XmlWriter::ToStream(dataset, xml, pathMode,
                        internal::RealDirectory(FileUtilities::DirectoryOf(filename)));
    return xml.str();
}

// The permissions a new file gets from open(2) with mode 0666.
void WriteAll(const int fd, const std::string& bytes, const std::string& filename)
{
    size_t written = 0;
    while (written < bytes.size()) {
        errno = 0;
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw DataSetFileException{filename, "could not write XML file"};
        written += static_cast<size_t>(n);
    }
}

}  // namespace

std::unique_ptr<DataSetBase> DataSetIO::FromUri(const std::string& name)
{
    return FromUris({name});
}

std::unique_ptr<DataSetBase> DataSetIO::FromUris(const std::vector<std::string>& names)
{
    Load load;
    LoadNames(names, load);
    // Only a FOFN read before is skipped, and the first name cannot be one.
    if (load.datasets.empty()) throw std::logic_error{"[rellix] dataset I/O ERROR: nothing loaded"};
    std::vector<const DataSetBase*> others;
    for (size_t i = 1; i < load.datasets.size(); ++i) others.push_back(load.datasets[i].get());
    load.datasets.front()->Merge(others);
    return std::move(load.datasets.front());
}

std::unique_ptr<DataSetBase> DataSetIO::FromXmlString(const std::string& xml)
{
    if (xml.empty())
        throw std::runtime_error{"[rellix] dataset I/O ERROR: cannot load from empty XML string"};
    std::istringstream in{xml};
    return XmlReader::FromStream(in);
}

void DataSetIO::ToFile(const DataSetBase& dataset, const std::string& filename,
                       const int32_t pathMode)
{
    // Built before any file is touched: a writer error leaves nothing behind.
    const std::string bytes = DocumentText(dataset, filename, pathMode);

    TempFile file{filename};
    errno = 0;
    if (!file.Create()) throw DataSetFileException{filename, "could not open XML file for writing"};
    WriteAll(file.Descriptor(), bytes, filename);  // a failure removes the temporary file
    errno = 0;
    if (!file.CloseDescriptor()) throw DataSetFileException{filename, "could not write XML file"};
    errno = 0;
    if (!file.MoveToTarget())
        throw DataSetFileException{filename, "could not move XML file into place"};
}

void DataSetIO::ToFile(const std::unique_ptr<DataSetBase>& dataset, const std::string& filename,
                       const int32_t pathMode)
{
    ToFile(*dataset, filename, pathMode);
}

void DataSetIO::ToStream(const DataSetBase& dataset, std::ostream& out, const int32_t pathMode)
{
    XmlWriter::ToStream(dataset, out, pathMode);
}

void DataSetIO::ToStream(const std::unique_ptr<DataSetBase>& dataset, std::ostream& out,
                         const int32_t pathMode)
{
    ToStream(*dataset, out, pathMode);
}

}  // namespace BAM
}  // namespace Nuvora
