// Feeds files to a fuzz target without the fuzzing engine, so that the
// ordinary sanitizer build replays the seeds and the kept crash inputs:
//   <target> <file or folder>...
// A folder is replayed file by file in name order (hidden files skipped).
// An input that crashes the target ends the program under the sanitizer,
// which fails the test.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& path)
{
    if (!std::filesystem::is_directory(path)) return {path};
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator{path}) {
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& file : InputsOf(argv[i])) {
            std::ifstream in{file, std::ios::binary};
            if (!in) {
                std::cerr << "replay: cannot read " << file << '\n';
                return 1;
            }
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>{in}, {}};
            std::cerr << "replay: " << file.string() << '\n';
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::cerr << "replay: " << replayed << " inputs, none crashed\n";
    return 0;
}
