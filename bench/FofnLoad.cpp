// Dataset loading from a FOFN of many FASTA names: the time to load FOFNs of
// 5,000, 10,000 and 20,000 entries into one dataset (every entry becomes a
// reference set merged into the first) and to save the result as XML. The
// FASTA files are only named, never opened, so no data is needed. Loading
// should grow about linearly with the entry count: the per-entry figure
// should stay about the same from row to row.
//
// Usage: FofnLoad [directory]   (default /tmp; the files made are removed)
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

double SecondsSince(const Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string WriteFofn(const std::filesystem::path& directory, const size_t entries)
{
    const std::filesystem::path fofn = directory / ("list" + std::to_string(entries) + ".fofn");
    std::ofstream out{fofn};
    for (size_t i = 0; i < entries; ++i) out << "genomes/genome" << i << ".fasta\n";
    return fofn.string();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path base = argc > 1 ? argv[1] : "/tmp";
    const std::filesystem::path directory =
        base / ("FofnLoad." + std::to_string(static_cast<long>(getpid())));
    try {
        std::filesystem::create_directories(directory);
        std::printf("%10s %10s %14s %10s\n", "entries", "load (s)", "per entry (us)", "save (s)");
        for (const size_t entries : {5000, 10000, 20000}) {
            const std::string fofn = WriteFofn(directory, entries);
            const Clock::time_point loadStart = Clock::now();
            const Nuvora::BAM::DataSet dataset{fofn};
            const double load = SecondsSince(loadStart);
            if (dataset.FastaFiles().size() != entries) {
                std::fprintf(stderr, "FofnLoad: loaded %zu of %zu entries\n",
                             dataset.FastaFiles().size(), entries);
                return 1;
            }
            const Clock::time_point saveStart = Clock::now();
            dataset.Save((directory / "saved.xml").string(), 0);
            const double save = SecondsSince(saveStart);
            std::printf("%10zu %10.3f %14.1f %10.3f\n", entries, load,
                        load * 1e6 / static_cast<double>(entries), save);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "FofnLoad: %s\n", error.what());
        std::filesystem::remove_all(directory);
        return 1;
    }
    std::filesystem::remove_all(directory);
    return 0;
}
