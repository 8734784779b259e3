#pragma once

#include <htslib/sam.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Nuvora {
namespace BAM {
namespace testing {

/// Where the htslib-test package keeps its files; tests skip when it is absent.
inline const std::filesystem::path HtslibTestDir{"/usr/share/htslib-test/test"};

inline bool HaveHtslibTestFiles()
{
    return std::filesystem::is_directory(HtslibTestDir);
}

/// The BAM files of the htslib-test package, sorted.
inline std::vector<std::string> HtslibTestBams()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator{HtslibTestDir})
        if (entry.path().extension() == ".bam") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

struct SamFileCloser {
    void operator()(samFile* file) const { sam_close(file); }
};
struct SamHeaderDestroyer {
    void operator()(sam_hdr_t* header) const { sam_hdr_destroy(header); }
};
using SamFilePtr = std::unique_ptr<samFile, SamFileCloser>;
using SamHeaderPtr = std::unique_ptr<sam_hdr_t, SamHeaderDestroyer>;

/// The header of a SAM/BAM file as htslib reads it.
inline SamHeaderPtr ReadSamHeader(const std::string& filename)
{
    const SamFilePtr file{sam_open(filename.c_str(), "r")};
    if (!file) throw std::runtime_error{"cannot open " + filename};
    SamHeaderPtr header{sam_hdr_read(file.get())};
    if (!header) throw std::runtime_error{"cannot read the header of " + filename};
    return header;
}

/// The header lines of a SAM/BAM file, as samtools prints them: htslib's text
/// after it filled its records (references of the binary list included).
inline std::vector<std::string> SamHeaderLines(const std::string& filename)
{
    const SamHeaderPtr header = ReadSamHeader(filename);
    sam_hdr_count_lines(header.get(), "SQ");
    std::vector<std::string> lines;
    const std::string text = sam_hdr_str(header.get());
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = std::min(text.find('\n', begin), text.size());
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
