/*
 * Sorts file names by case-insensitive suffix against fixed lists for FASTA, FASTQ and BED, with
 * plain, .gz and .bgz forms, so "reads.FQ.BGZ" passes the FASTQ test.
 */
#include "rellix/FileExtensions.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace Nuvora {
namespace BAM {
namespace {

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix)
{
    // Without this check, std::equal would walk past the start of a name shorter than the suffix.
    if (suffix.size() > text.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
        // Cast to unsigned char because std::toupper on a negative char value is undefined.
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    });
}

bool HasAnyExtension(const std::string& filename, const std::vector<std::string>& extensions)
{
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
        return EndsWithIgnoringCase(filename, extension);
    });
}

}  // namespace

bool HasFastaExtension(const std::string& filename)
{
    // Static, so each list is built once, on the first call.
    static const std::vector<std::string> extensions{"fa",       "fasta",  "fa.gz",
                                                     "fasta.gz", "fa.bgz", "fasta.bgz"};
    return HasAnyExtension(filename, extensions);
}

bool HasFastqExtension(const std::string& filename)
{
    static const std::vector<std::string> extensions{"fq",       "fastq",  "fq.gz",
                                                     "fastq.gz", "fq.bgz", "fastq.bgz"};
    return HasAnyExtension(filename, extensions);
}

bool HasBedExtension(const std::string& filename)
{
    static const std::vector<std::string> extensions{"bed", "bed.gz", "bed.bgz"};
    return HasAnyExtension(filename, extensions);
}

}  // namespace BAM
}  // namespace Nuvora
