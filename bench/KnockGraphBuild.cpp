// Time and peak memory of one locus's k-mer graph: orienting and adding the
// reads as the cluster tool does, the coverage filter and the bubble search.
//
//   KnockGraphBuild [reads] [read length] [error rate] [k]
//
// Scenario 1: two haplotypes of a random amplicon, reads with substitution,
// insertion and deletion errors, half of them on the reverse strand.
// Scenario 2: one read carrying a 4 kb tandem repeat, for a few repeat unit
// lengths: knocking is quadratic in the number of copies of a k-mer.
// Each scenario runs in a child process, so that its peak resident size is
// its own. Times are processor seconds.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tessel/KmerParser.h"
#include "tessel/KnockGraph.h"

namespace {

using Nuvora::Tessel::Bubble;
using Nuvora::Tessel::Kmer;
using Nuvora::Tessel::KmerParser;
using Nuvora::Tessel::KnockGraph;

// Processor time of this process: the figures stay meaningful on a machine
// that is busy with other work.
struct Clock {
    using time_point = double;
    static double now()
    {
        timespec time{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return time.tv_sec + time.tv_nsec * 1e-9;
    }
};

double Seconds(double since)
{
    return Clock::now() - since;
}

double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

std::string RandomBases(std::mt19937_64& random, size_t length)
{
    std::string bases(length, 'A');
    for (char& base : bases) base = "ACGT"[random() & 3];
    return bases;
}

std::string ReverseComplement(const std::string& bases)
{
    std::string rc(bases.rbegin(), bases.rend());
    for (char& base : rc) base = "TGCA"[Nuvora::Tessel::BaseCode(base) & 3];
    return rc;
}

/// A copy of the template with errors at the given rate, a third each
/// substitutions, insertions and deletions.
std::string WithErrors(std::mt19937_64& random, const std::string& bases, double rate)
{
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::string read;
    read.reserve(bases.size() + bases.size() / 50);
    for (const char base : bases) {
        if (uniform(random) >= rate) {
            read.push_back(base);
            continue;
        }
        switch (random() % 3) {
            case 0:
                read.push_back("ACGT"[(Nuvora::Tessel::BaseCode(base) + 1 + random() % 3) & 3]);
                break;
            case 1:
                read.push_back(base);
                read.push_back("ACGT"[random() & 3]);
                break;
            default:
                break;
        }
    }
    return read;
}

/// Adds a read in the orientation that shares more k-mers with the graph,
/// after homopolymer compression, as the cluster tool does by default.
void OrientAndAdd(KnockGraph& graph, const KmerParser& parser, const std::string& read,
                  uint32_t readId)
{
    const std::vector<Kmer> forward = parser.Parse(KmerParser::CompressHomopolymers(read));
    const std::vector<Kmer> reverse =
        parser.Parse(KmerParser::CompressHomopolymers(ReverseComplement(read)));
    const bool useReverse = graph.CountPresent(forward) < graph.CountPresent(reverse);
    graph.AddRead(useReverse ? reverse : forward, readId, "read/" + std::to_string(readId));
}

int32_t CoverageThreshold(size_t reads)
{
    // The cluster tool's default: filter 3, raised to 5 % of the reads.
    return std::max(3, static_cast<int32_t>(std::ceil(reads * 0.05)));
}

void Locus(size_t numReads, size_t length, double errorRate, uint8_t k)
{
    std::mt19937_64 random{2024};
    const std::string haplotypeA = RandomBases(random, length);
    std::string haplotypeB = haplotypeA;
    for (size_t position = length / 6; position < length; position += length / 6) {
        haplotypeB[position] = "ACGT"[(Nuvora::Tessel::BaseCode(haplotypeB[position]) + 1) & 3];
    }
    std::vector<std::string> reads;
    size_t bases = 0;
    for (size_t i = 0; i < numReads; ++i) {
        std::string read = WithErrors(random, i % 2 ? haplotypeB : haplotypeA, errorRate);
        if (i % 4 >= 2) read = ReverseComplement(read);
        bases += read.size();
        reads.push_back(std::move(read));
    }

    const KmerParser parser(k);
    KnockGraph graph(k, numReads);
    auto start = Clock::now();
    for (size_t i = 0; i < reads.size(); ++i) {
        OrientAndAdd(graph, parser, reads[i], static_cast<uint32_t>(i + 1));
    }
    const double build = Seconds(start);
    const uint64_t nodesBefore = graph.NumNodes();
    const double peakAfterBuild = PeakMiB();

    start = Clock::now();
    const int32_t threshold = CoverageThreshold(numReads);
    graph.RemoveNodesByReadCount(threshold, false);
    const double filter = Seconds(start);

    start = Clock::now();
    const std::vector<Bubble> bubbles = graph.FindBubbles();
    const double search = Seconds(start);

    std::printf("locus: %zu reads of %zu bp, %.1f %% errors, k=%d, %.1f Mb\n", numReads, length,
                errorRate * 100, int{k}, bases / 1e6);
    std::printf("  build (orient + add): %8.3f s  %.3f ms per read  nodes %llu\n", build,
                build * 1e3 / numReads, static_cast<unsigned long long>(nodesBefore));
    std::printf("  filter (< %d reads):  %8.3f s  nodes left %llu\n", threshold, filter,
                static_cast<unsigned long long>(graph.NumNodes()));
    std::printf("  bubble search:        %8.3f s  bubbles %zu\n", search, bubbles.size());
    std::printf("  total %.3f s, peak RSS %.1f MiB (after build %.1f MiB)\n",
                build + filter + search, PeakMiB(), peakAfterBuild);
}

void TandemRepeat(size_t unitLength, uint8_t k)
{
    std::mt19937_64 random{7};
    const std::string unit = RandomBases(random, unitLength);
    std::string read = RandomBases(random, 500);
    while (read.size() < 4500) read += unit;
    read += RandomBases(random, 500);
    const std::vector<Kmer> kmers = KmerParser(k).Parse(read);

    KnockGraph graph(k, 1);
    auto start = Clock::now();
    graph.AddRead(kmers, 1, "repeat");
    const double build = Seconds(start);
    start = Clock::now();
    graph.RemoveNodesByReadCount(1, false);
    const std::vector<Bubble> bubbles = graph.FindBubbles();
    const double rest = Seconds(start);
    std::printf("tandem repeat: 4 kb of a %zu bp unit in a %zu bp read, k=%d\n", unitLength,
                read.size(), int{k});
    std::printf("  add read: %8.3f s  nodes %llu;  filter + bubbles %.3f s;  peak RSS %.1f MiB\n",
                build, static_cast<unsigned long long>(graph.NumNodes()), rest, PeakMiB());
}

void InChild(const std::function<void()>& scenario)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        scenario();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    const size_t reads = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500;
    const size_t length = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 5000;
    const double errorRate = argc > 3 ? std::strtod(argv[3], nullptr) : 0.01;
    const auto k = static_cast<uint8_t>(argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 15);

    InChild([&] { Locus(reads, length, errorRate, k); });
    for (const size_t unit : {2, 3, 10, 50}) {
        InChild([&] { TandemRepeat(unit, k); });
    }
    return 0;
}
