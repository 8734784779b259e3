// Adding resources to a dataset one at a time.
//
// Adds n program-made resources, each with its own name, one call at a
// time, to the resource list of a new dataset, held once (the list a caller
// keeps) and asked of the dataset at every call; then merges a dataset of
// n resources into one of n others. The whole should grow about linearly
// with n: the per-resource figure should stay about the same from row to
// row.
//
// Nothing is opened: resources are only named.
//
// Usage: ResourceAdd [largest count]   (default 16000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "rellix/dataset/DataSet.h"

namespace {

using Clock = std::chrono::steady_clock;
using Nuvora::BAM::DataSet;
using Nuvora::BAM::DataSetKind;
using Nuvora::BAM::ExternalResource;
using Nuvora::BAM::ExternalResources;

const std::string BamType = "Nuvora.SubreadFile.SubreadBamFile";

double SecondsSince(const Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

ExternalResource Resource(const std::string& prefix, const size_t i)
{
    return ExternalResource{BamType, prefix + std::to_string(i) + ".bam"};
}

void Check(const DataSet& dataset, const size_t expected)
{
    const size_t listed = dataset.ExternalResources().ChildCount();
    if (listed == expected) return;
    std::fprintf(stderr, "ResourceAdd: %zu resources listed, %zu expected\n", listed, expected);
    std::exit(1);
}

double AddToHeldList(const size_t count)
{
    DataSet dataset{DataSetKind::SUBREAD};
    const Clock::time_point start = Clock::now();
    ExternalResources& resources = dataset.ExternalResources();
    for (size_t i = 0; i < count; ++i) resources.Add(Resource("held/reads", i));
    const double seconds = SecondsSince(start);
    Check(dataset, count);
    return seconds;
}

double AddThroughDataSet(const size_t count)
{
    DataSet dataset{DataSetKind::SUBREAD};
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < count; ++i) dataset.ExternalResources().Add(Resource("asked/reads", i));
    const double seconds = SecondsSince(start);
    Check(dataset, count);
    return seconds;
}

double Merge(const size_t count)
{
    DataSet into{DataSetKind::SUBREAD};
    DataSet other{DataSetKind::SUBREAD};
    for (size_t i = 0; i < count; ++i) {
        into.ExternalResources().Add(Resource("into/reads", i));
        other.ExternalResources().Add(Resource("other/reads", i));
    }
    const Clock::time_point start = Clock::now();
    into += other;
    const double seconds = SecondsSince(start);
    Check(into, 2 * count);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    const size_t largest = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 16000;
    try {
        std::printf("%10s %12s %14s %14s %14s %12s\n", "resources", "held (s)", "per add (us)",
                    "asked (s)", "per add (us)", "merge (s)");
        for (size_t count = 1000; count <= largest; count *= 2) {
            const double held = AddToHeldList(count);
            const double asked = AddThroughDataSet(count);
            const double merge = Merge(count);
            const double n = static_cast<double>(count);
            std::printf("%10zu %12.3f %14.1f %14.3f %14.1f %12.3f\n", count, held, held * 1e6 / n,
                        asked, asked * 1e6 / n, merge);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ResourceAdd: %s\n", error.what());
        return 1;
    }
    return 0;
}
