/*
 * Tests NamedOutput with stdout and stderr redirected to append to files in a fresh temporary
 * folder. Every name of those files should give the matching standard stream and leave the earlier
 * text in place. Any other name should give a truncated new file, or the errno of its failed open.
 */
#include "utility/NamedOutput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using Nuvora::Utility::NamedOutput;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(NamedOutputTest, TheFileOfAStandardStreamIsThatStreamUntouched)
{
    std::string pattern = (fs::temp_directory_path() / "named_output_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir{pattern};
    const std::string errFile = (dir / "err.log").string();
    const std::string outFile = (dir / "out.log").string();
    const std::string other = (dir / "other.log").string();
    // Each file starts with one line, so a truncation would show as its loss.
    for (const std::string& name : {errFile, outFile, other}) std::ofstream{name} << "earlier\n";

    // Standard error appends to err.log and standard output to out.log, as
    // "2>>err.log >>out.log" leaves them; the test's own streams come back
    // before anything is checked.
    const int savedErr = ::dup(STDERR_FILENO);
    const int savedOut = ::dup(STDOUT_FILENO);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_APPEND);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_APPEND);
    ASSERT_TRUE(savedErr >= 0 && savedOut >= 0 && err >= 0 && out >= 0);
    ::dup2(err, STDERR_FILENO);
    ::dup2(out, STDOUT_FILENO);
    const std::vector<std::pair<std::string, std::ostream*>> table{
        {"/dev/stderr", &std::cerr},     {"/dev/fd/2", &std::cerr},
        {"/proc/self/fd/2", &std::cerr}, {errFile, &std::cerr},
        {"/dev/stdout", &std::cout},     {(dir / "." / "out.log").string(), &std::cout},
    };
    std::vector<std::ostream*> streams;
    // Each NamedOutput is destroyed at the end of its round; only the stream address is kept, and
    // it is compared after the test's own streams are restored.
    for (const auto& [name, stream] : table) {
        NamedOutput file{name};
        streams.push_back(file.IsOpen() ? &file.Stream() : nullptr);
    }
    ::dup2(savedErr, STDERR_FILENO);
    ::dup2(savedOut, STDOUT_FILENO);
    for (const int fd : {savedErr, savedOut, err, out}) ::close(fd);

    for (size_t row = 0; row < table.size(); ++row)
        EXPECT_EQ(streams[row], table[row].second) << table[row].first;
    // Nothing was written through the standard streams, so each file still holding only its
    // "earlier" line shows that none was truncated.
    EXPECT_EQ(ReadFile(errFile) + ReadFile(outFile), "earlier\nearlier\n");

    // Any other file is made anew; one that cannot be made says why.
    {
        NamedOutput file{other};
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.OpenError(), 0);
        file.Stream() << "new\n";
    }
    // The closing brace destroys file before this read, so "new" has reached the file and
    // "earlier" is gone.
    EXPECT_EQ(ReadFile(other), "new\n");
    const NamedOutput missing{(dir / "missing" / "x.log").string()};
    EXPECT_FALSE(missing.IsOpen());
    // The folder "missing" was never made, so the open fails with ENOENT.
    EXPECT_EQ(missing.OpenError(), ENOENT);
    fs::remove_all(dir);
}
