/*
 * Reads and writes BGZF-compressed files through htslib for tests, so raw byte content can be
 * packed into or recovered from BGZF containers.
 */
#pragma once

#include <htslib/bgzf.h>

#include <stdexcept>
#include <string>

namespace Nuvora {
namespace BAM {
namespace testing {

/// The decompressed content of a BGZF file.
inline std::string ReadBgzfFile(const std::string& filename)
{
    BGZF* file = bgzf_open(filename.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error{"cannot open " + filename};
    std::string content;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = bgzf_read(file, buffer, sizeof(buffer))) > 0) content.append(buffer, got);
    bgzf_close(file);
    // The handle is closed before the error is checked, so a failed read does not leave it open.
    if (got < 0) throw std::runtime_error{"cannot read " + filename};
    return content;
}

/// Writes the bytes as a BGZF file.
inline void WriteBgzfFile(const std::string& filename, const std::string& content)
{
    BGZF* file = bgzf_open(filename.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error{"cannot open " + filename};
    const bool written =
        bgzf_write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // The close runs before the throw so the handle is always released, and a failure to flush on
    // close counts as a write error.
    if (bgzf_close(file) != 0 || !written) throw std::runtime_error{"cannot write " + filename};
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
