// Reads and bases per second through guide assignment: homopolymer
// compression (optional), k-mer parsing, one hash lookup per k-mer and the
// choice of best and second guide. Amplicons of 3 kb with 1% substitutions,
// against 8 guides (linear selection) or 40 guides (the sorted hit table).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "nuvora/cluster/ReadAssigner.h"
#include "tessel/KmerParser.h"

namespace {

using Nuvora::Selvo::GuideInfo;
using Nuvora::Selvo::ReadAssigner;

// The same K is used to parse guide k-mers and to build the ReadAssigner, so the table's keys and
// the lookups agree.
constexpr uint8_t K = 31;

std::string RandomBases(std::mt19937_64& random, size_t n)
{
    std::string bases(n, 'A');
    // The low two bits of each draw pick one of the four bases.
    for (char& base : bases) base = "ACGT"[random() & 3];
    return bases;
}

// bases is the total length of all reads and is used for the bases/s rate.
struct Workload {
    GuideInfo guides;
    std::vector<std::string> names;
    std::vector<std::string> reads;
    size_t bases = 0;
};

Workload MakeWorkload(size_t numGuides, bool noHpc)
{
    // The fixed seed of 7 gives every run the same guides and reads.
    std::mt19937_64 random{7};
    Workload work;
    const Nuvora::Tessel::KmerParser parser{K};
    std::vector<std::string> guides;
    for (size_t g = 0; g < numGuides; ++g) {
        guides.push_back(RandomBases(random, 3000));
        work.names.push_back("guide" + std::to_string(g) + "|locus" + std::to_string(g));
        // Guide ids start at 1.
        work.guides.nameToGuide[work.names.back()] = static_cast<int32_t>(g + 1);
        // Random guides share no 31-mer, so every k-mer is unique.
        auto sequence = guides.back();
        if (noHpc) Nuvora::Tessel::KmerParser::CompressHomopolymers(sequence);
        for (const auto& kmer : parser.Parse(sequence)) {
            work.guides.kmerToGuide[kmer.CanonicalValue()] = static_cast<int32_t>(g + 1);
        }
    }
    // Read r copies guide r % numGuides, which gives 250 reads per guide with 8 guides and 50 with
    // 40. Each base is redrawn with a 1 in 100 chance.
    for (size_t r = 0; r < 2000; ++r) {
        std::string read = guides[r % numGuides];
        for (char& base : read) {
            if (random() % 100 == 0) base = "ACGT"[random() & 3];
        }
        // Substitutions keep the length, so bases comes to 2000 × 3000 = 6,000,000.
        work.bases += read.size();
        work.reads.push_back(std::move(read));
    }
    return work;
}

void AssignReads(benchmark::State& state)
{
    const bool noHpc = state.range(1) != 0;
    // The static is built on the first call only and then shared by all four argument sets. That
    // first build happens before the timed loop. The table is indexed by [guides == 40][noHpc].
    static const Workload workloads[2][2] = {{MakeWorkload(8, false), MakeWorkload(8, true)},
                                             {MakeWorkload(40, false), MakeWorkload(40, true)}};
    const Workload& work = workloads[state.range(0) == 40][noHpc];
    ReadAssigner assign{work.guides, work.names, noHpc, K};
    size_t reads = 0;
    for (auto _ : state) {
        for (const auto& read : work.reads) {
            auto info = assign("read", read, "sample.fastq");
            benchmark::DoNotOptimize(info);
        }
        reads += work.reads.size();
    }
    // rounds is the number of passes over the reads. kIsRate divides reads and rounds × bases by
    // the elapsed time.
    const auto rounds = static_cast<double>(reads) / work.reads.size();
    state.counters["reads/s"] =
        benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kIsRate);
    state.counters["bases/s"] =
        benchmark::Counter(rounds * work.bases, benchmark::Counter::kIsRate);
}

}  // namespace

// ArgsProduct gives four runs: (8,0), (8,1), (40,0) and (40,1).
BENCHMARK(AssignReads)->ArgsProduct({{8, 40}, {0, 1}})->ArgNames({"guides", "noHpc"});

BENCHMARK_MAIN();
