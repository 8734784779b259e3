#include "rellix/dataset/DataSetIO.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

// The FOFNs being loaded, outermost first, by their canonical names.
using FofnChain = std::vector<std::string>;

std::unique_ptr<DataSetBase> LoadAll(const std::vector<std::string>& names, FofnChain& chain);

std::unique_ptr<DataSetBase> LoadXml(const std::string& name)
{
    errno = 0;
    std::ifstream in{name};
    if (!in) throw DataSetFileException{name, "could not open XML file for reading"};
    // Its relative resource ids name files next to it, wherever it is loaded
    // from (a FOFN, a list) and whatever it is merged into.
    std::unique_ptr<DataSetBase> dataset = XmlReader::FromStream(in);
    dataset->SetPath(FileUtilities::DirectoryOf(name));
    return dataset;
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

std::string CanonicalName(const std::string& name)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(name, error);
    return error ? name : canonical.string();
}

std::unique_ptr<DataSetBase> LoadFofn(const std::string& name, FofnChain& chain)
{
    const std::string directory = FileUtilities::DirectoryOf(name);
    errno = 0;
    std::ifstream in{name};
    if (!in) throw DataSetFileException{name, "could not open FOFN for reading"};

    const std::string canonical = CanonicalName(name);
    if (std::find(chain.begin(), chain.end(), canonical) != chain.end()) {
        errno = 0;
        throw DataSetFileException{name, "FOFN lists itself, directly or through other FOFNs"};
    }
    std::vector<std::string> entries = ReadFofnLines(in);
    for (std::string& entry : entries) entry = FileUtilities::ResolvePath(entry, directory);

    chain.push_back(canonical);
    std::unique_ptr<DataSetBase> dataset = LoadAll(entries, chain);
    chain.pop_back();
    return dataset;
}

std::unique_ptr<DataSetBase> LoadOne(const std::string& name, FofnChain& chain)
{
    if (EndsWithIgnoringCase(name, ".xml")) return LoadXml(name);
    if (EndsWithIgnoringCase(name, ".bam")) return LoadBam(name);
    if (EndsWithIgnoringCase(name, ".fofn")) return LoadFofn(name, chain);
    if (EndsWithIgnoringCase(name, ".fasta") || EndsWithIgnoringCase(name, ".fa"))
        return LoadFasta(name);
    throw std::runtime_error{"[rellix] dataset I/O ERROR: unsupported extension:\n  file: " + name};
}

std::unique_ptr<DataSetBase> LoadAll(const std::vector<std::string>& names, FofnChain& chain)
{
    if (names.empty()) throw std::runtime_error{"[rellix] dataset I/O ERROR: empty input URI list"};
    std::vector<std::unique_ptr<DataSetBase>> datasets;
    for (const std::string& name : names) datasets.push_back(LoadOne(name, chain));
    for (size_t i = 1; i < datasets.size(); ++i) *datasets.front() += *datasets[i];
    return std::move(datasets.front());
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
    FofnChain chain;
    return LoadAll(names, chain);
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
    std::ostringstream xml;
    XmlWriter::ToStream(dataset, xml, pathMode);
    const std::string bytes = xml.str();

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
