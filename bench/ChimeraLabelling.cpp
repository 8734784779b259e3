// Chimera labelling of one read file: 200 clusters of 3 kb consensus
// sequences from 20 loci (10 haplotypes each, about 1% apart, one in ten a
// chimera of two others). Labelling is single-threaded and compares every
// tested cluster with every more abundant real one, so its time grows with
// the square of the clusters per read file.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "nuvora/cluster/LabelChimeras.h"

namespace {

using Nuvora::Selvo::ClusterInfo;
using Nuvora::Selvo::LocusClusterMap;

constexpr int Loci = 20;
constexpr int HaplotypesPerLocus = 10;
constexpr size_t Length = 3000;

std::string Mutated(std::string seq, std::mt19937& rng, const double rate)
{
    std::uniform_real_distribution<double> chance{0.0, 1.0};
    for (char& base : seq) {
        if (chance(rng) < rate) base = "ACGT"[rng() % 4];
    }
    return seq;
}

LocusClusterMap OneReadFile()
{
    std::mt19937 rng{17};
    LocusClusterMap loci;
    int readCount = 100;  // every cluster is small enough to be tested
    for (int locus = 0; locus < Loci; ++locus) {
        std::string reference;
        for (size_t i = 0; i < Length; ++i) reference += "ACGT"[rng() % 4];
        const std::string group = "G" + std::to_string(locus);
        std::vector<ClusterInfo>& clusters = loci[{"sample.fastq", group}];
        for (int h = 0; h < HaplotypesPerLocus; ++h) {
            ClusterInfo cluster;
            cluster.sample = "sample";
            cluster.readFile = "sample.fastq";
            cluster.groupName = group;
            cluster.cluster = h;
            if (h >= 2 && h % 9 == 0) {
                const size_t junction = Length / 2;
                cluster.consensus = clusters[0].consensus.substr(0, junction) +
                                    clusters[1].consensus.substr(junction);
            } else {
                cluster.consensus = Mutated(reference, rng, 0.01);
            }
            const int reads = std::max(1, readCount - h * 9);
            for (int r = 0; r < reads; ++r) cluster.reads["r" + std::to_string(r)];
            clusters.push_back(std::move(cluster));
        }
        readCount = std::max(20, readCount - 4);
    }
    return loci;
}

void LabelTwoHundredClusters(benchmark::State& state)
{
    const LocusClusterMap input = OneReadFile();
    size_t chimeras = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LocusClusterMap loci = input;
        state.ResumeTiming();
        Nuvora::Selvo::LabelChimeras(loci);
        chimeras = 0;
        for (const auto& [key, clusters] : loci) {
            for (const ClusterInfo& cluster : clusters) chimeras += cluster.chimeraScore > 1.0;
        }
    }
    state.counters["clusters"] = Loci * HaplotypesPerLocus;
    state.counters["chimeric"] = static_cast<double>(chimeras);
}
BENCHMARK(LabelTwoHundredClusters)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
