// K-mers per second for parsing and canonicalising random sequence, the
// per-read inner loop of guide assignment and of the locus graphs.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "tessel/KmerParser.h"

namespace {

using Nuvora::Tessel::Kmer;
using Nuvora::Tessel::KmerParser;

// Reads of 10 kb, 4 Mb in all, so that the k-mer vector of one read stays in
// cache as it would in a real run.
std::vector<std::string> RandomReads()
{
    std::mt19937_64 random{42};
    std::vector<std::string> reads(400, std::string(10000, 'A'));
    for (std::string& read : reads) {
        for (char& base : read) base = "ACGT"[random() & 3];
    }
    return reads;
}

const std::vector<std::string>& Reads()
{
    static const std::vector<std::string> reads = RandomReads();
    return reads;
}

void ParseAndCanonicalize(benchmark::State& state)
{
    const KmerParser parser(static_cast<uint8_t>(state.range(0)));
    std::vector<Kmer> kmers;
    size_t total = 0;
    for (auto _ : state) {
        for (const std::string& read : Reads()) {
            kmers.clear();
            parser.Parse(read, kmers);
            for (Kmer& kmer : kmers) kmer.Canonicalize();
            benchmark::DoNotOptimize(kmers.data());
            total += kmers.size();
        }
    }
    state.counters["kmers/s"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

void ParseReturning(benchmark::State& state)
{
    const KmerParser parser(static_cast<uint8_t>(state.range(0)));
    size_t total = 0;
    for (auto _ : state) {
        for (const std::string& read : Reads()) {
            const std::vector<Kmer> kmers = parser.Parse(read);
            benchmark::DoNotOptimize(kmers.data());
            total += kmers.size();
        }
    }
    state.counters["kmers/s"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(ParseAndCanonicalize)->Arg(15)->Arg(31)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseReturning)->Arg(15)->Arg(31)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
