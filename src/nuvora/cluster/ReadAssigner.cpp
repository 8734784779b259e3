/*
 * Assigns reads to guides by counting which guides' k-mers each read holds, and gathers the
 * assigned reads of every read file of a run. ReadAssigner handles one read at a time, reusing its
 * k-mer list, hit table and compression buffer, and counts the reads shorter than k.
 * AssignReadToGuide builds the guide name table and warns about read files that share a sample
 * name. It then runs one task per file on a worker pool, each task with its own ReadAssigner, so
 * no assigner is shared between threads. Results and captured log lines are joined in list order,
 * the first failure in list order is rethrown, and the reads are sorted by group, then by best
 * share.
 */
#include "nuvora/cluster/ReadAssigner.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <map>
#include <stdexcept>
#include <unordered_set>

#include "logging/LogMessage.h"
#include "nuvora/cluster/InOrderLog.h"
#include "nuvora/cluster/InputLists.h"
#include "nuvora/cluster/LocusNames.h"
#include "nuvora/cluster/SequenceFiles.h"
#include "parallel/FireAndForget.h"

namespace Nuvora {
namespace Selvo {

ReadAssigner::ReadAssigner(const GuideInfo& guides, std::vector<std::string> names, bool noHpc,
                           uint8_t kmerSize)
    : guides_{guides},
      names_{std::move(names)},
      noHpc_{noHpc},
      parser_{kmerSize},
      hits_{names_.size()}
{
}

std::optional<ReadInfo> ReadAssigner::operator()(const std::string& name, const std::string& bases,
                                                 const std::string& readFile)
{
    // Points at the read itself unless compression is on, so uncompressed reads are not copied;
    // with noHpc the length check, the parse and the reported length all use the compressed
    // sequence.
    const std::string* sequence = &bases;
    if (noHpc_) {
        compressed_ = bases;
        Tessel::KmerParser::CompressHomopolymers(compressed_);
        sequence = &compressed_;
    }

    // A read shorter than k yields no k-mer at all, so it is counted and warned about apart from
    // reads without hits; for example, "ACA" with k 5 has 3 bases.
    if (sequence->size() < parser_.KmerSize()) {
        NUVORA_LOG_WARN << "read: " << name << " in " << readFile << ": " << sequence->size()
                        << " bases, fewer than the k-mer size "
                        << static_cast<int>(parser_.KmerSize()) << "; skipped.";
        ++tooShort_;
        return std::nullopt;
    }

    // The table and the k-mer list still hold the previous read's state until they are reset here.
    hits_.Reset();
    kmers_.clear();
    parser_.Parse(*sequence, kmers_);
    const auto& unique = guides_.kmerToGuide;
    for (const auto& kmer : kmers_) {
        // Only canonical values are looked up, so a k-mer and its reverse complement hit the same
        // guide; k-mers missing from the map add nothing.
        const auto found = unique.find(kmer.CanonicalValue());
        if (found != unique.end()) hits_.Add(found->second);
    }

    // Rank is only asked of a table with at least one guide; otherwise a default ranking is used,
    // and the read is skipped below because nothing was hit.
    const auto rank = hits_.Size() > 0 ? hits_.Rank() : HitTable::Ranking{};
    if (hits_.Size() == 0 || hits_.Count(rank.best) == 0) {
        NUVORA_LOG_WARN << name << " has no guide hits, skipping read.";
        return std::nullopt;
    }

    // The tests show that hits_.Size() follows the number of guides, not the number hit: with
    // three guides and hits only on g2 a second guide with 0 hits is still named, while a single
    // guide gives "NA".
    const bool single = hits_.Size() == 1;
    ReadInfo read;
    read.name = name;
    // Only the best guide is reduced to its group name; secondGuide keeps the full name, so
    // "g2_a|locusB" gives the group "locusB" while the second stays "g1_a|locusA".
    read.guide = GroupName(names_[rank.best]);
    read.readFile = readFile;
    read.secondGuide = single ? "NA" : names_[rank.second];
    read.totalHits = hits_.Total();
    read.bestHits = hits_.Count(rank.best);
    read.secondHits = single ? 0 : hits_.Count(rank.second);
    // The denominator is at least bestHits, which is non-zero here; for example, 3 best hits and 1
    // second hit give 0.75, and a single guide gives 1.0.
    read.bestShare = static_cast<double>(read.bestHits) / (read.secondHits + read.bestHits);
    read.length = static_cast<uint32_t>(sequence->size());
    // Adding 50 before the integer division rounds halves up to the hundred: 149 gives 100, 1450
    // gives 1500 and 49 gives 0.
    read.roundedLength = (static_cast<int32_t>(read.length) + 50) / 100 * 100;
    return read;
}

namespace {

/// Read files of one sample name are clustered each on its own, yet the
/// duplicate filters take their clusters for one sample's. Say what that
/// does and how to avoid it, since the name comes from the file name alone.
void WarnSharedSampleNames(const std::vector<std::string>& files)
{
    std::map<std::string, std::vector<std::string>> bySample;
    for (const auto& file : files) {
        auto& listed = bySample[SampleName(file)];
        // A file listed twice is recorded once, so only distinct files of one sample trigger the
        // warning; the map emits the warnings in sample-name order.
        if (std::find(listed.begin(), listed.end(), file) == listed.end()) listed.push_back(file);
    }
    for (const auto& [sample, listed] : bySample) {
        if (listed.size() < 2) continue;
        std::string names;
        for (const auto& file : listed) names += ' ' + file;
        NUVORA_LOG_AS("AssignReadToGuide", Logging::LogLevel::WARN)
            << "Read files" << names << " share the sample name \"" << sample
            << "\": each file is clustered on its own, but the duplicate filters compare "
               "their clusters as one sample's, so one haplotype can pass once per file and "
               "record names can repeat. Concatenate the runs of one library into one read "
               "file; give different samples names that differ in the sample name (the part "
               "before the only dot, or between the first and the second dot: "
               "lib2.s7.reads.fastq is s7).";
    }
}

/// Slot g - 1 holds the name of guide number g.
std::vector<std::string> GuideNames(const GuideInfo& guides)
{
    std::vector<std::string> names(guides.nameToGuide.size());
    for (const auto& [name, guide] : guides.nameToGuide) {
        NUVORA_LOG_AS("AssignReadToGuide", Logging::LogLevel::DEBUG)
            << "Guide idx: " << guide << " Guide name: " << name;
        // The guide >= 1 test comes first, so guide 0 or a negative number never wraps to a huge
        // slot; numbers beyond the table are left out.
        const auto slot = static_cast<size_t>(guide) - 1;
        if (guide >= 1 && slot < names.size()) names[slot] = name;
    }
    return names;
}

/// What assigning the reads of one read file leaves for the whole run.
struct FileResult {
    std::vector<ReadInfo> reads;
    uint64_t tooShort = 0;
};

FileResult AssignReadFile(const std::string& file, ReadAssigner& assign)
{
    FileResult result;
    // The assigner's counter may already hold earlier reads, so only its growth during this file
    // is reported.
    const auto tooShortBefore = assign.TooShort();
    std::unordered_set<std::string> readNames;
    const auto count =
        ForEachSequence(file, [&](const std::string& name, const std::string& bases) {
            // Reads are fetched by name later; a second record of one name
            // would be lost or land in two loci.
            if (!readNames.insert(name).second) {
                throw std::runtime_error("Read name \"" + name + "\" occurs twice in read file \"" +
                                         file + "\"; read names must be unique in a file.");
            }
            // Reads without hits and reads that are too short are left out of the result; the
            // assigner has already logged them.
            if (auto read = assign(name, bases, file)) result.reads.push_back(std::move(*read));
        });
    if (count == 0) {
        NUVORA_LOG_AS("AssignReadToGuide", Logging::LogLevel::WARN)
            << "Read file " << file << " holds no reads.";
    }
    result.tooShort = assign.TooShort() - tooShortBefore;
    return result;
}

/// One read file on the worker pool: its result or failure.
struct FileTask {
    // Points into the file list, which outlives the pool.
    const std::string* file = nullptr;
    FileResult result;
    std::exception_ptr failure;
};

}  // namespace

std::vector<ReadInfo> AssignReadToGuide(const GuideInfo& guides, const InputFiles& readInput,
                                        bool noHpc, uint8_t kmerSize, uint64_t numThreads)
{
    const auto names = GuideNames(guides);
    NUVORA_LOG_DEBUG << "Assigning reads to guides.\n";

    const auto files = readInput.Files();

    WarnSharedSampleNames(files);

    // One task per read file, each with its own assigner; the results and
    // log lines are taken in file order, as a run of one file after another
    // would make them.
    std::vector<FileTask> tasks(files.size());
    for (size_t i = 0; i < files.size(); ++i) tasks[i].file = &files[i];
    InOrderLog log{tasks.size()};
    {
        // A thread count of 0 still gets one worker.
        const uint64_t workers = std::max<uint64_t>(numThreads, 1);
        Parallel::FireAndForget pool{workers, 2 * workers};
        for (size_t i = 0; i < tasks.size(); ++i) {
            pool.Submit([&tasks, &log, &guides, &names, &readInput, noHpc, kmerSize, i] {
                FileTask& task = tasks[i];
                // When log.AfterFailure(i) holds, the file is not read at all; Finished is still
                // called for every index.
                if (!log.AfterFailure(i)) {
                    // Every log line written while this file is processed goes to its own buffer
                    // in the in-order log rather than straight out.
                    const Logging::LogCapture::Scope scope{log.Lines(i)};
                    try {
                        ReadAssigner assign{guides, names, noHpc, kmerSize};
                        task.result = AtInputFile(readInput.Argument(), i, [&] {
                            return AssignReadFile(*task.file, assign);
                        });
                    } catch (...) {
                        // The exception is kept instead of escaping the worker, and is rethrown on
                        // the calling thread once all workers are joined.
                        task.failure = std::current_exception();
                    }
                }
                log.Finished(i, task.failure != nullptr);
            });
        }
        pool.JoinAll();
    }

    size_t total = 0;
    uint64_t tooShort = 0;
    for (const auto& task : tasks) {
        // Tasks are scanned in list order, so the rethrown failure is the first in the list even
        // when a later file failed earlier in time.
        if (task.failure) {
            log.DiscardRest();
            std::rethrow_exception(task.failure);
        }
        total += task.result.reads.size();
        tooShort += task.result.tooShort;
    }
    std::vector<ReadInfo> reads;
    reads.reserve(total);
    for (auto& task : tasks) {
        std::move(task.result.reads.begin(), task.result.reads.end(), std::back_inserter(reads));
        task.result.reads = {};
    }
    if (tooShort > 0) {
        NUVORA_LOG_WARN << "Skipped " << tooShort
                        << " read(s) with fewer bases than the k-mer size "
                        << static_cast<int>(kmerSize) << ".";
    }

    // std::sort gives equal keys no set order, but the joined input is in the same order for any
    // thread count, so the sorted result is too.
    std::sort(reads.begin(), reads.end(), [](const ReadInfo& a, const ReadInfo& b) {
        if (a.guide != b.guide) return a.guide < b.guide;
        return a.bestShare > b.bestShare;
    });
    return reads;
}

}  // namespace Selvo
}  // namespace Nuvora
