// Dataset loading from FOFNs of many FASTA names.
//
// First part: 64 FOFNs of 50 names each, every one but the deepest also
// listing the next, either after its names or before them, against one flat
// FOFN of the same 3,200 names. Each load runs in a child process of its own
// so that its peak memory can be told apart. A nested load should take about
// the flat time, and never more than twice it, whichever the order.
//
// Second part: the time to load FOFNs of 5,000, 10,000 and 20,000 entries
// into one dataset (every entry becomes a reference set merged into the
// first) and to save the result as XML. Loading should grow about linearly
// with the entry count: the per-entry figure should stay about the same from
// row to row.
//
// The FASTA files are only named, never opened, so no data is needed.
//
// Usage: FofnLoad [directory]   (default /tmp; the files made are removed)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "rellix/dataset/DataSet.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kLevels = 64;
constexpr size_t kNamesPerLevel = 50;

double SecondsSince(const Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string FastaName(const size_t i)
{
    return "genomes/genome" + std::to_string(i) + ".fasta";
}

std::string WriteFofn(const std::filesystem::path& directory, const size_t entries)
{
    const std::filesystem::path fofn = directory / ("list" + std::to_string(entries) + ".fofn");
    std::ofstream out{fofn};
    for (size_t i = 0; i < entries; ++i) out << FastaName(i) << '\n';
    return fofn.string();
}

// Level 0 is the outermost; returns its name.
std::string WriteNestedFofns(const std::filesystem::path& directory, const bool nextFirst)
{
    const std::string prefix = nextFirst ? "first" : "last";
    const auto name = [&](const size_t level) { return prefix + std::to_string(level) + ".fofn"; };
    for (size_t level = 0; level < kLevels; ++level) {
        std::ofstream out{directory / name(level)};
        const bool hasNext = level + 1 < kLevels;
        if (hasNext && nextFirst) out << name(level + 1) << '\n';
        for (size_t i = 0; i < kNamesPerLevel; ++i)
            out << FastaName(level * kNamesPerLevel + i) << '\n';
        if (hasNext && !nextFirst) out << name(level + 1) << '\n';
    }
    return (directory / name(0)).string();
}

void LoadAndSave(const std::filesystem::path& directory, const std::string& fofn,
                 const size_t entries)
{
    const Clock::time_point loadStart = Clock::now();
    const Nuvora::BAM::DataSet dataset{fofn};
    const double load = SecondsSince(loadStart);
    if (dataset.FastaFiles().size() != entries) {
        std::fprintf(stderr, "FofnLoad: loaded %zu of %zu entries\n", dataset.FastaFiles().size(),
                     entries);
        std::exit(1);
    }
    const Clock::time_point saveStart = Clock::now();
    dataset.Save((directory / "saved.xml").string(), 0);
    const double save = SecondsSince(saveStart);
    std::printf("%10zu %10.3f %14.1f %10.3f\n", entries, load,
                load * 1e6 / static_cast<double>(entries), save);
}

struct ChildRun {
    double seconds;
    double peakMegabytes;
};

// Loads the FOFN in a child process; the child's own peak memory is read
// from wait4.
ChildRun LoadInChild(const std::string& fofn, const size_t entries)
{
    std::fflush(stdout);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error{"fork failed"};
    if (child == 0) {
        try {
            const Nuvora::BAM::DataSet dataset{fofn};
            _exit(dataset.FastaFiles().size() == entries ? 0 : 2);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "FofnLoad: %s\n", error.what());
            _exit(1);
        }
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error{"the load of " + fofn + " failed"};
    return {SecondsSince(start), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

void CompareNesting(const std::filesystem::path& directory)
{
    const size_t entries = kLevels * kNamesPerLevel;
    std::printf("%-28s %10s %10s %12s\n", "3,200 names as", "load (s)", "vs flat", "peak (MiB)");
    const ChildRun flat = LoadInChild(WriteFofn(directory, entries), entries);
    std::printf("%-28s %10.3f %10.2f %12.1f\n", "one flat FOFN", flat.seconds, 1.0,
                flat.peakMegabytes);
    for (const bool nextFirst : {false, true}) {
        const ChildRun nested = LoadInChild(WriteNestedFofns(directory, nextFirst), entries);
        std::printf("%-28s %10.3f %10.2f %12.1f\n",
                    nextFirst ? "64 nested, next listed 1st" : "64 nested, next listed last",
                    nested.seconds, nested.seconds / flat.seconds, nested.peakMegabytes);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path base = argc > 1 ? argv[1] : "/tmp";
    const std::filesystem::path directory =
        base / ("FofnLoad." + std::to_string(static_cast<long>(getpid())));
    try {
        std::filesystem::create_directories(directory);
        // First, while this process is small: a child starts with its pages.
        CompareNesting(directory);
        std::printf("\n%10s %10s %14s %10s\n", "entries", "load (s)", "per entry (us)", "save (s)");
        for (const size_t entries : {5000, 10000, 20000})
            LoadAndSave(directory, WriteFofn(directory, entries), entries);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "FofnLoad: %s\n", error.what());
        std::filesystem::remove_all(directory);
        return 1;
    }
    std::filesystem::remove_all(directory);
    return 0;
}
