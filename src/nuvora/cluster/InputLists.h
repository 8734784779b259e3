#pragma once

#include <exception>
#include <istream>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace Nuvora {
namespace Selvo {

/// The files named by a guide-input or read-input argument: the argument
/// itself when it ends in "fasta", "fa", "fastq" or "fq" (not opened here),
/// the checked entries of the list file when it ends in "fofn". Suffixes are
/// case-sensitive and need no dot, so "reads.fq.gz" is only accepted inside
/// a list file.
std::vector<std::string> ExpandInputFiles(const std::string& path);

/// The files a guide-input or read-input argument names, whatever else is
/// wrong with it, for telling the files of a run before its checks: the
/// argument itself when ExpandInputFiles takes it so, every line of a list
/// as ReadFofnLines takes it (a carriage return before the newline dropped),
/// whether or not the list is valid, but for empty lines and lines longer
/// than any path. None for a list that cannot be read or another name. Does
/// not throw on bad input.
std::vector<std::string> NamedInputFiles(const std::string& path);

/// Whether a guide-input or read-input argument names a list file (it ends
/// in "fofn" and in none of the sequence file endings).
bool IsFileList(const std::string& input);

/// Where entry `index` (from 0) of a list stands, for messages:
/// "reads.fofn, line 3: " (entry i is on line i + 1, as ReadFofnLines
/// returns them).
std::string ListEntryPlace(const std::string& listName, size_t index);

/// Runs work() on the file of entry `index` of the files of `input`
/// (ExpandInputFiles) and returns what it returns. When `input` is a list,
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

/// Calls visit(file) for every file of a guide-input or read-input argument,
/// in order, each under AtInputFile.
template <typename Visit>
void ForEachInputFile(const std::string& input, Visit&& visit)
{
    const std::vector<std::string> files = ExpandInputFiles(input);
    for (size_t i = 0; i < files.size(); ++i) AtInputFile(input, i, [&] { visit(files[i]); });
}

/// Checks the files of a guide-input or read-input argument before any work;
/// `kind` ("Guide", "Read") names the input in messages. Throws
/// std::runtime_error naming a path that holds a blank, a tab or a line
/// break (and its list and line, AtInputFile): the read information table
/// separates its fields with blanks and could not hold it, and a guide file
/// whose name neither guide reader takes (not FASTA by HasFastaEnding, no
/// FASTQ extension), saying which names are read as FASTA. Logs a WARN naming a list file that
/// lists no file (the run goes on). Also fails as ExpandInputFiles does.
void CheckInputFiles(const std::string& input, const std::string& kind);

/// The entries of a list file, in file order; an empty file gives none.
std::vector<std::string> ReadFileList(const std::string& path);

/// The entries of a list, one per line; a line may end in CR LF. An entry may
/// be neither empty nor contain a blank; tabs stay part of it. An entry
/// longer than kReadInfoFieldLimit (no path or name is) is refused as it is
/// read, without reading the rest of its line. An error names the line
/// ("reads.fofn, line 3: Empty line."; without a list name just
/// "line 3: ...") and quotes at most the first 200 bytes of outside text.
std::vector<std::string> ReadFofnLines(std::istream& in, const std::string& listName = {});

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
