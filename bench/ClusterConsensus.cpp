// Consensus of many clusters of 3-10 kb reads with 1 and with 8 workers:
// wall time, speed-up and peak memory (the aligner's matrices grow with the
// amplicon length and with the number of workers). Each run is a child
// process, so that its peak resident memory is its own. The consensus of
// both runs must be identical.
//
// Usage: ClusterConsensus [clusters] [reads per cluster]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>

#include "nuvora/cluster/ClusterConsensus.h"
#include "nuvora/cluster/ReverseComplement.h"
#include "rellix/fastx/FaiIndex.h"

namespace {

namespace fs = std::filesystem;
using Nuvora::Selvo::ClusterInfo;
using Nuvora::Selvo::ClusterKey;
using Nuvora::Selvo::ClusterMap;
using Nuvora::Selvo::ReadInfo;

/// A read with about 1% errors, mostly one-base insertions and deletions.
std::string Sequenced(const std::string& haplotype, std::mt19937& rng)
{
    std::string read;
    read.reserve(haplotype.size() + 100);
    for (const char base : haplotype) {
        switch (rng() % 200) {
            case 0:
                read += "ACGT"[rng() % 4];
                break;
            case 1:
                read += base;
                read += base;
                break;
            case 2:
                break;
            default:
                read += base;
        }
    }
    return read;
}

/// Writes the reads of every cluster to one indexed FASTQ file.
ClusterMap MakeDataSet(const fs::path& dir, const int clusters, const int readsPerCluster)
{
    std::mt19937 rng{99};
    const std::string readFile = (dir / "reads.fastq").string();
    std::ofstream out{readFile};
    ClusterMap map;
    for (int c = 0; c < clusters; ++c) {
        const size_t length = 3000 + 7000 * c / std::max(1, clusters - 1);
        std::string haplotype;
        for (size_t i = 0; i < length; ++i) haplotype += "ACGT"[rng() % 4];
        ClusterInfo& cluster = map[ClusterKey{readFile, "G" + std::to_string(c / 2), c % 2}];
        cluster.readFile = readFile;
        for (int r = 0; r < readsPerCluster; ++r) {
            ReadInfo read;
            read.name = "c" + std::to_string(c) + "/r" + std::to_string(r);
            read.reverse = r % 3 == 0;
            read.meanQv = 30;
            std::string bases = Sequenced(haplotype, rng);
            read.roundedLength = (static_cast<int32_t>(bases.size()) + 50) / 100 * 100;
            if (read.reverse) Nuvora::Selvo::ReverseComplement(bases);
            out << '@' << read.name << '\n'
                << bases << "\n+\n"
                << std::string(bases.size(), '?') << '\n';
            cluster.reads.emplace(read.name, read);
        }
    }
    out.close();
    Nuvora::BAM::FaiIndex::Create(readFile);
    return map;
}

struct RunFigures {
    double seconds;
    double userSeconds;
    double systemSeconds;
    long peakKb;
    long minorFaults;
};

double Seconds(const timeval& time)
{
    return time.tv_sec + time.tv_usec / 1e6;
}

/// Runs the consensus of all clusters in a child process and writes the
/// sequences to `result`.
RunFigures Run(ClusterMap clusters, const uint64_t threads, const fs::path& result)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        Nuvora::Selvo::GenConsensus(clusters, 10, threads, 100, 20.0f, 15000);
        std::ofstream out{result};
        for (const auto& [key, cluster] : clusters) out << cluster.consensus << '\n';
        std::_Exit(out ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "consensus run with " << threads << " workers failed\n";
        std::exit(1);
    }
    return {elapsed.count(), Seconds(usage.ru_utime), Seconds(usage.ru_stime), usage.ru_maxrss,
            usage.ru_minflt};
}

std::string Contents(const fs::path& path)
{
    std::ifstream in{path};
    return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

}  // namespace

int main(int argc, char** argv)
{
    const int clusters = argc > 1 ? std::atoi(argv[1]) : 24;
    const int readsPerCluster = argc > 2 ? std::atoi(argv[2]) : 30;
    const fs::path dir =
        fs::temp_directory_path() / ("tovra-consensus-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const ClusterMap map = MakeDataSet(dir, clusters, readsPerCluster);

    std::printf("%d clusters of %d reads, 3-10 kb\n", clusters, readsPerCluster);
    const RunFigures one = Run(map, 1, dir / "one.txt");
    const RunFigures eight = Run(map, 8, dir / "eight.txt");
    for (const auto& [threads, run] : {std::pair{1, one}, std::pair{8, eight}}) {
        std::printf(
            "-j %d: %8.2f s wall, %8.2f s user, %7.2f s system, peak %7.1f MB, %8ld minor faults\n",
            threads, run.seconds, run.userSeconds, run.systemSeconds, run.peakKb / 1024.0,
            run.minorFaults);
    }
    std::printf("speed-up: %.2f x\n", one.seconds / eight.seconds);
    const bool same = Contents(dir / "one.txt") == Contents(dir / "eight.txt");
    std::printf("identical consensus: %s\n", same ? "yes" : "NO");
    // Compare the digest between builds to see that a change left every
    // consensus as it was.
    std::printf("consensus digest: %016zx\n", std::hash<std::string>{}(Contents(dir / "one.txt")));
    fs::remove_all(dir);
    return same ? 0 : 1;
}
