#include "nuvora/cluster/InputLists.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "logging/LogMessage.h"
#include "nuvora/cluster/InputFiles.h"
#include "nuvora/cluster/ReadInfoField.h"
#include "rellix/files/FileExtensions.h"
#include "utility/BoundedLineReader.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// Outside text as a message quotes it: in double quotes, cut short.
std::string Quoted(const std::string& text)
{
    return '"' + Utility::Excerpt(text) + '"';
}

/// Where a list entry stands, for messages: "reads.fofn, line 3: ", or
/// "line 3: " for a list without a name.
std::string LineOf(const std::string& listName, size_t line)
{
    return (listName.empty() ? "" : Utility::Excerpt(listName) + ", ") + "line " +
           std::to_string(line) + ": ";
}

bool EndsWithAny(const std::string& name, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes) {
        if (name.ends_with(suffix)) return true;
    }
    return false;
}

/// What a message calls a character that no input path may hold.
std::string CharacterName(char c)
{
    switch (c) {
        case ' ':
            return "blank";
        case '\t':
            return "tab";
        default:
            return "line break";
    }
}

/// The path with its tabs and line breaks written as escapes, so that the
/// message stays on one line and shows them.
std::string Escaped(const std::string& path)
{
    std::string text;
    for (const char c : path) {
        if (c == '\t')
            text += "\\t";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else
            text += c;
    }
    return text;
}

/// Refuses a path that the read information table could not hold.
void CheckPathCharacters(const std::string& file, const std::string& kind)
{
    const size_t at = file.find_first_of(" \t\n\r");
    if (at == std::string::npos) return;
    throw std::runtime_error(kind + " file path contains a " + CharacterName(file[at]) + ": " +
                             Quoted(Escaped(file)) +
                             "; input file paths may hold no blank, tab or line break (the "
                             "read information table separates its fields with blanks).");
}

/// Refuses a guide file whose name no guide reader takes: one that ends in
/// neither "fasta" nor "fa" is read as FASTQ, and the FASTQ reader's own
/// refusal would call a guide FASTA file such as "guides.fasta.gz" a FASTQ
/// file with a wrong extension.
void CheckGuideFileName(const std::string& file)
{
    if (HasFastaEnding(file) || BAM::HasFastqExtension(file)) return;
    throw std::runtime_error(
        "Guide file " + Quoted(file) +
        " is not read: a guide file is read as FASTA when its name ends in \"fasta\" or \"fa\" "
        "(compressed FASTA is not read), as FASTQ when its name ends in \".fq\" or \".fastq\" "
        "(plain, \".gz\" or \".bgz\").");
}

bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

/// A list line as an entry: lists written on Windows end their lines in
/// CR LF.
void DropCarriageReturn(std::string& line)
{
    if (line.ends_with('\r')) line.pop_back();
}

/// Why a list line is no entry; nothing when it is one. `tooLong`: the line
/// was cut at the reader's bound.
std::optional<std::string> LineProblem(const std::string& line, bool tooLong)
{
    // The system reads a name up to a NUL byte, a list reader past it: the
    // two would not name one file.
    if (line.find('\0') != std::string::npos) return "the line holds a NUL byte";
    if (tooLong || line.size() > kReadInfoFieldLimit) {
        return "longer than " + std::to_string(kReadInfoFieldLimit) +
               " bytes, more than any file path or group name: " + Quoted(line);
    }
    if (line.empty()) return "Empty line.";
    if (line.find(' ') != std::string::npos) return "Unexpected whitespace: " + Quoted(line);
    return std::nullopt;
}

/// Adds the file a list line names as the system reads the name, up to a
/// NUL byte, whatever else is wrong with the line; a line cut at the
/// reader's bound names one only through such a byte, and an empty name
/// none.
void AddNamedFile(const std::string& line, bool tooLong, std::vector<std::string>& names)
{
    const size_t nul = line.find('\0');
    if (tooLong && nul == std::string::npos) return;
    std::string name = line.substr(0, nul);
    if (!name.empty() && name.size() <= kReadInfoFieldLimit) names.push_back(std::move(name));
}

/// The system's error for opening the path for reading; 0 when it opens.
int OpenError(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return errno;
    ::close(file);
    return 0;
}

/// What a list user needs to know about a listed name that does not open,
/// beyond the system's reason: a byte order mark an editor put at the start
/// of the line is part of the name but cannot be seen, and a relative name
/// is taken from the working folder, not from the list's folder, even when
/// the list's folder holds it.
std::string ListedNameHint(const std::string& path, const std::string& listName, int error)
{
    if (path.starts_with("\xEF\xBB\xBF"))
        return "; the line starts with a UTF-8 byte order mark, which is read as part of the name";
    const std::filesystem::path name{path};
    const std::filesystem::path folder = std::filesystem::path{listName}.parent_path();
    std::error_code ignored;
    if (error != ENOENT || listName.empty() || name.is_absolute() || folder.empty() ||
        !std::filesystem::exists(folder / name, ignored)) {
        return {};
    }
    return "; list names are taken from the working folder, not from the list's folder " +
           Utility::Excerpt(folder.string()) + ", which holds this name";
}

/// The entries of a reading; its error, when it has one, thrown.
std::vector<std::string> EntriesOf(ListReading list)
{
    if (list.error) throw std::runtime_error(*list.error);
    return std::move(list.entries);
}

}  // namespace

bool IsSequenceFileName(const std::string& path)
{
    return EndsWithAny(path, {"fasta", "fa", "fastq", "fq"});
}

bool IsFileList(const std::string& input)
{
    return !IsSequenceFileName(input) && input.ends_with("fofn");
}

std::string ListEntryPlace(const std::string& listName, size_t index)
{
    return LineOf(listName, index + 1);
}

void CheckInputFiles(const InputFiles& input, const std::string& kind)
{
    const auto files = input.Files();
    if (files.empty()) {
        NUVORA_LOG_AS("KivRunner", Logging::LogLevel::WARN)
            << kind << " input list " << Quoted(input.Argument()) << " lists no file.";
    }
    for (size_t i = 0; i < files.size(); ++i) {
        AtInputFile(input.Argument(), i, [&] {
            CheckPathCharacters(files[i], kind);
            if (kind == "Guide") CheckGuideFileName(files[i]);
        });
    }
}

std::vector<std::string> ReadFileList(const std::string& path)
{
    return EntriesOf(ReadListFile(path));
}

ListReading ReadListFile(const std::string& path)
{
    ListReading list;
    if (path.empty()) {
        list.error = "No file provided.";
        return list;
    }
    // A directory opens as an empty stream: without this it would list nothing.
    if (IsDirectory(path)) {
        list.error = "Cannot open file: " + Quoted(path) + " is a directory.";
        return list;
    }
    std::ifstream file{path};
    if (!file) {
        list.error = "Cannot open file: " + Quoted(path);
        return list;
    }
    return ReadList(file, path);
}

std::vector<std::string> ReadFofnLines(std::istream& in, const std::string& listName)
{
    return EntriesOf(ReadList(in, listName));
}

ListReading ReadList(std::istream& in, const std::string& listName)
{
    ListReading list;
    // Room for the longest entry and the carriage return of a CR LF line end.
    Utility::BoundedLineReader lines{in, kReadInfoFieldLimit + 1};
    size_t number = 0;
    for (std::string line; lines.Next(line);) {
        ++number;
        const bool tooLong = lines.TooLong();
        if (tooLong)
            lines.SkipRestOfLine();
        else
            DropCarriageReturn(line);
        AddNamedFile(line, tooLong, list.names);
        if (list.error) continue;
        if (auto problem = LineProblem(line, tooLong))
            list.error = LineOf(listName, number) + *problem;
        else
            list.entries.push_back(std::move(line));
    }
    return list;
}

void CheckFilesReadable(const std::vector<std::string>& paths, const std::string& listName)
{
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const auto where = [&] { return listName.empty() ? "" : ListEntryPlace(listName, i); };
        if (const int error = OpenError(path)) {
            throw std::runtime_error(where() + "Unable to open: " + Utility::Excerpt(path) + " (" +
                                     std::strerror(error) + ")" +
                                     ListedNameHint(path, listName, error));
        }
        if (IsDirectory(path)) {
            throw std::runtime_error(where() + "Unable to open: " + Utility::Excerpt(path) +
                                     " is a directory.");
        }
    }
}

std::unordered_set<std::string> ReadOffTargetGroups(const std::string& path)
{
    if (path.empty()) return {};
    const auto names = ReadFileList(path);
    return {names.begin(), names.end()};
}

bool HasFastaEnding(const std::string& name)
{
    return EndsWithAny(name, {"fasta", "fa"});
}

}  // namespace Selvo
}  // namespace Nuvora
