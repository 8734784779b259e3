// Sequential FASTQ reading speed, plain and gzip-compressed, beside the
// system's own `cat file | wc -c` and `zcat file | wc -c` on the same files.
//
// Usage: FastqRead [directory] [megabytes]
// Generates <directory>/rellix-bench.fastq (default /tmp, ~1024 MB of
// 3-15 kb reads) and its .gz copy when they are missing, then prints MB/s
// (uncompressed bytes per second) for each way of reading, best of 3 runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "rellix/fastx/FastqReader.h"
#include "rellix/files/FileUtilities.h"

namespace {

using Nuvora::BAM::FastqReader;
using Nuvora::BAM::FastqSequence;
using Nuvora::BAM::FileUtilities;

void Generate(const std::string& filename, int64_t megabytes)
{
    std::mt19937_64 random{2024};
    std::uniform_int_distribution<size_t> length{3000, 15000};
    std::ofstream out{filename, std::ios::binary};
    const int64_t target = megabytes * 1000 * 1000;
    std::string bases;
    std::string qualities;
    for (int64_t written = 0, zmw = 0; written < target; ++zmw) {
        const size_t n = length(random);
        bases.resize(n);
        qualities.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const uint64_t r = random();
            bases[i] = "ACGT"[r & 3];
            // Mostly high qualities with some spread, like accurate long reads.
            qualities[i] = (r >> 2) % 8 == 0 ? static_cast<char>('!' + (r >> 5) % 60) : '~';
        }
        const std::string name = "@movie1/" + std::to_string(zmw) + "/ccs";
        out << name << '\n' << bases << "\n+\n" << qualities << '\n';
        written += static_cast<int64_t>(name.size() + 2 * n + 5);
    }
}

double BestSeconds(const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

void Report(const char* label, double bytes, double seconds)
{
    std::printf("%-32s %8.1f MB/s  (%.2f s)\n", label, bytes / 1e6 / seconds, seconds);
}

void Shell(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string directory = argc > 1 ? argv[1] : "/tmp";
    const int64_t megabytes = argc > 2 ? std::atoll(argv[2]) : 1024;
    const std::string plain = directory + "/rellix-bench.fastq";
    const std::string gzip = plain + ".gz";
    if (!FileUtilities::Exists(plain)) Generate(plain, megabytes);
    if (!FileUtilities::Exists(gzip)) Shell("gzip -c '" + plain + "' > '" + gzip + "'");

    const double bytes = static_cast<double>(FileUtilities::FileSize(plain));
    std::printf("%s: %.0f MB uncompressed, gzip %.0f MB\n", plain.c_str(), bytes / 1e6,
                static_cast<double>(FileUtilities::FileSize(gzip)) / 1e6);

    for (const std::string& file : {plain, gzip}) {
        size_t records = 0;
        size_t bases = 0;
        const double seconds = BestSeconds([&] {
            records = bases = 0;
            for (const FastqSequence& record : FastqReader{file}) {
                ++records;
                bases += record.Bases().size() + record.Qualities().size();
            }
        });
        Report(file == plain ? "FastqReader, plain" : "FastqReader, gzip", bytes, seconds);
        std::printf("  %zu records, %zu bases+qualities\n", records, bases);
    }
    Report("cat file | wc -c", bytes,
           BestSeconds([&] { Shell("cat '" + plain + "' | wc -c > /dev/null"); }));
    Report("zcat file | wc -c", bytes,
           BestSeconds([&] { Shell("zcat '" + gzip + "' | wc -c > /dev/null"); }));
    return 0;
}
