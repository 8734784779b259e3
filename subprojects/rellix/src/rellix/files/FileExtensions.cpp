/*
 * Classifies filenames by comparing their endings, ignoring case, against a fixed list of suffixes
 * for each kind, so a suffix needs no dot before it.
 */
#include "rellix/files/FileExtensions.h"

#include <algorithm>
#include <vector>

#include "rellix/files/StringUtilities.h"

namespace Nuvora {
namespace BAM {
namespace {

// True as soon as one suffix matches; an empty list gives false.
bool HasAnyExtension(const std::string& filename, const std::vector<std::string>& extensions)
{
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
        return EndsWithIgnoringCase(filename, extension);
    });
}

}  // namespace

bool HasFastaExtension(const std::string& filename)
{
    // Built once, on the first call. The compressed forms are listed because the whole ending is
    // compared: "reads.fa.gz" does not end in "fa".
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
