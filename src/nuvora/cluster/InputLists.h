#pragma once

#include <exception>
#include <istream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "nuvora/cluster/InputFiles.h"

namespace Nuvora {
namespace Selvo {

/// Whether a guide-input or read-input argument names a sequence file: it
/// ends in "fasta", "fa", "fastq" or "fq" (case-sensitive, no dot needed).
bool IsSequenceFileName(const std::string& input);

/// Whether a guide-input or read-input argument names a list file (it ends
/// in "fofn" and in none of the sequence file endings).
bool IsFileList(const std::string& input);

/// Where entry `index` (from 0) of a list stands, for messages:
/// "reads.fofn, line 3: " (entry i is on line i + 1, as ReadFofnLines
/// returns them).
std::string ListEntryPlace(const std::string& listName, size_t index);

/// Runs work() on the file of entry `index` of the files of `input`
/// (InputFiles::Files) and returns what it returns. When `input` is a list,
/// an error that leaves work() is thrown again as std::runtime_error with
/// the list and the line before its text (ListEntryPlace), so that whatever
/// goes wrong with a listed file says where it was listed.
template <typename Work>
decltype(auto) AtInputFile(const std::string& input, size_t index, Work&& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        if (!IsFileList(input)) throw;
        throw std::runtime_error(ListEntryPlace(input, index) + e.what());
    }
}

/// Calls visit(file) for every file of a guide-input or read-input argument
/// (InputFiles::Files), in order, each under AtInputFile.
template <typename Visit>
void ForEachInputFile(const InputFiles& input, Visit&& visit)
{
    const std::vector<std::string> files = input.Files();
    for (size_t i = 0; i < files.size(); ++i)
        AtInputFile(input.Argument(), i, [&] { visit(files[i]); });
}

/// Checks the files of a guide-input or read-input argument before any work;
/// `kind` ("Guide", "Read") names the input in messages. Throws
/// std::runtime_error naming a path that holds a blank, a tab or a line
/// break (and its list and line, AtInputFile): the read information table
/// separates its fields with blanks and could not hold it, and a guide file
/// whose name neither guide reader takes (not FASTA by HasFastaEnding, no
/// FASTQ extension), saying which names are read as FASTA. Logs a WARN naming a list file that
/// lists no file (the run goes on). Also fails as InputFiles::Files does.
void CheckInputFiles(const InputFiles& input, const std::string& kind);

/// The entries of a list file, in file order; an empty file gives none.
/// Fails as ReadListFile tells.
std::vector<std::string> ReadFileList(const std::string& path);

/// One reading of a list: its entries (ReadFofnLines), the error of its
/// first line that is no entry, and every file it names whatever else is
/// wrong with it, for telling the files of a run before its checks: each
/// line as the system reads a name, up to a NUL byte, a carriage return
/// before the newline dropped, but for empty names and lines longer than
/// any path.
struct ListReading {
    std::vector<std::string> entries;  ///< the entries before the first error
    std::optional<std::string> error;  ///< the first error; none for a valid list
    std::vector<std::string> names;    ///< every file named
};

/// Reads the list file `path` once; never throws on bad input. A list that
/// cannot be read gives no names and its error: "No file provided." for an
/// empty path, "Cannot open file: " and the quoted path (with " is a
/// directory." for a folder).
ListReading ReadListFile(const std::string& path);

/// The entries of a list, one per line; a line may end in CR LF. An entry may
/// be neither empty nor contain a blank or a NUL byte; tabs stay part of it.
/// An entry longer than kReadInfoFieldLimit (no path or name is) is refused
/// as it is read, without holding the rest of its line. An error names the
/// line ("reads.fofn, line 3: Empty line.", "reads.fofn, line 2: the line
/// holds a NUL byte"; without a list name just "line 3: ...") and quotes at
/// most the first 200 bytes of outside text.
std::vector<std::string> ReadFofnLines(std::istream& in, const std::string& listName = {});

/// The same as one reading (ListReading) that never throws on bad input.
ListReading ReadList(std::istream& in, const std::string& listName = {});

/// Fails on the first path that cannot be opened for reading, with the
/// system's reason ("Unable to open: s04.fastq (No such file or
/// directory)"). With the name of the list the paths come from (entry i on
/// line i + 1, as ReadFofnLines returns them), the error names the list and
/// the line, says that list names are taken from the working folder when
/// the list's own folder holds a relative name that is missing there, and
/// names a UTF-8 byte order mark at the start of the line.
void CheckFilesReadable(const std::vector<std::string>& paths, const std::string& listName = {});

/// The group names listed in the file named by the option "off-target-groups";
/// nothing when the option is empty.
std::unordered_set<std::string> ReadOffTargetGroups(const std::string& path);

/// True when the name ends in "fasta" or "fa" (case-sensitive, no dot
/// needed); every other name is read as FASTQ.
bool HasFastaEnding(const std::string& name);

}  // namespace Selvo
}  // namespace Nuvora
