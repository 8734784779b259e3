/*
 * Gives the fuzz targets one scratch folder per process and the helpers that work in it: writing
 * inputs as plain or BGZF files, removing them, checking path lists and running code with that
 * folder as the working directory. The folder is made by a function-local static on the first call
 * to ScratchFolder, and every other helper goes through that call. It is removed when the process
 * ends. SplitParts cuts one input into several files' worth, and QuietLogs silences logging once
 * for the whole process.
 */
#include "FuzzInput.h"

#include <fcntl.h>
#include <htslib/bgzf.h>
#include <htslib/hts.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <streambuf>

#include "logging/Logger.h"

namespace Nuvora {
namespace Fuzz {

namespace {

/// Owns the scratch folder; removing it at exit keeps /tmp clean after
/// millions of runs and after the replay.
class ScratchDir {
public:
    // mkdtemp replaces the XXXXXX in place in pattern's buffer, so afterwards pattern holds the
    // made folder's path.
    ScratchDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tovra-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder from " + pattern);
        }
        path_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor at exit.
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Copies are deleted so that only one object ever removes the folder.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Discards all output: xsputn reports all n bytes as written, and overflow reports success even
// when given EOF.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

// The separator is searched from just past the previous one. For example, "a" + separator + "b"
// with minParts 3 gives {"a", "b", ""}. A trailing separator adds an empty last part. Input with
// no separator, empty input included, gives one part.
std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t minParts)
{
    const std::string_view text{reinterpret_cast<const char*>(data), size};
    std::vector<std::string> parts;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find(PartSeparator, begin);
        if (end == std::string_view::npos) break;
        parts.emplace_back(text.substr(begin, end - begin));
        begin = end + PartSeparator.size();
    }
    parts.emplace_back(text.substr(begin));
    if (parts.size() < minParts) parts.resize(minParts);
    return parts;
}

// The static is built on the first call. If mkdtemp fails, the exception leaves it unbuilt, so a
// later call tries again.
const std::string& ScratchFolder()
{
    static const ScratchDir folder;
    return folder.Path();
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes)
{
    const std::string path = ScratchFolder() + "/" + name;
    std::ofstream out{path, std::ios::binary | std::ios::trunc};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The check comes after close, so a failure of either the write or the close is caught.
    if (!out) throw std::runtime_error("cannot write the scratch file " + path);
    return path;
}

std::string WriteScratchBgzf(const std::string& name, std::string_view bytes, bool withGzi,
                             size_t blockData)
{
    const std::string path = ScratchFolder() + "/" + name;
    // Mode "w0" writes level 0, that is, stored blocks.
    BGZF* file = bgzf_open(path.c_str(), "w0");
    if (file == nullptr) throw std::runtime_error("cannot write the scratch file " + path);
    bool ok = !withGzi || bgzf_index_build_init(file) == 0;
    // A blockData of 0 becomes 1, and anything above 0xff00 becomes 0xff00. With 100 bytes and
    // blockData 40, the chunks are 40, 40 and 20, which makes three blocks.
    blockData = std::clamp<size_t>(blockData, 1, MaxBgzfBlockData);
    // bgzf_flush ends the block it fills, so every chunk becomes one block.
    for (size_t done = 0; ok && done < bytes.size(); done += blockData) {
        const std::string_view chunk = bytes.substr(done, blockData);
        ok = bgzf_write(file, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size()) &&
             bgzf_flush(file) == 0;
    }
    // The .gzi is dumped while the handle is still open, because it needs the block offsets that
    // the handle has gathered.
    ok = ok && (!withGzi || bgzf_index_dump(file, path.c_str(), ".gzi") == 0);
    // bgzf_close is placed first in the expression so that it always runs, even after an earlier
    // failure.
    ok = (bgzf_close(file) == 0) && ok;
    if (!ok) throw std::runtime_error("cannot write the scratch file " + path);
    return path;
}

void RemoveScratchFile(const std::string& name)
{
    std::error_code ignored;
    std::filesystem::remove(ScratchFolder() + "/" + name, ignored);
}

bool ListsOnlyScratchFiles(std::string_view list)
{
    size_t begin = 0;
    while (begin < list.size()) {
        size_t end = list.find('\n', begin);
        if (end == std::string_view::npos) end = list.size();
        std::string_view line = list.substr(begin, end - begin);
        if (line.starts_with("file://")) line.remove_prefix(7);
        if (line.starts_with('/') || line.find("..") != std::string_view::npos ||
            line.find("://") != std::string_view::npos) {
            return false;
        }
        begin = end + 1;
    }
    return true;
}

void InScratchFolder(const std::function<void()>& step)
{
    // The former directory is held open, so that returning to it needs no
    // path.
    const int former = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (former < 0) throw std::runtime_error("cannot open the working directory");
    // If the process cannot return to the former directory, it aborts rather than carry on in the
    // wrong one. The descriptor is closed in every path.
    const auto back = [former] {
        if (::fchdir(former) != 0) std::abort();
        ::close(former);
    };
    // If the chdir fails, back closes the held descriptor before the throw.
    if (::chdir(ScratchFolder().c_str()) != 0) {
        back();
        throw std::runtime_error("cannot enter the scratch folder " + ScratchFolder());
    }
    try {
        step();
    } catch (...) {
        back();
        throw;
    }
    back();
}

void QuietLogs()
{
    // These are statics so that the sink and the Logger outlive every later log call. The lambda
    // runs only on the first call.
    static NullBuffer buffer;
    static std::ostream sink{&buffer};
    static Logging::Logger quiet{sink, Logging::LogLevel::FATAL};
    static const bool done = [] {
        Logging::Logger::Current(&quiet);
        hts_set_log_level(HTS_LOG_OFF);
        return true;
    }();
    (void)done;
}

}  // namespace Fuzz
}  // namespace Nuvora
