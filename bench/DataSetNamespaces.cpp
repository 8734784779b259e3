// Dataset XML heavy with namespace declarations: time and peak memory to
// load, and to load and save, a document whose root declares 10,000 prefixes
// and whose 10,000 elements declare one each (and twice that), beside
// `xmllint --noout` reading the same file. Namespace scopes cost the reader
// and the writer memory in proportion to the declarations, so both should
// stay within a few times of xmllint. Each step runs in a child process of
// its own, so that its peak is its own.
//
// Usage: DataSetNamespaces [directory]   (default /tmp; the files made are removed)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "ChildRun.h"
#include "rellix/dataset/DataSet.h"
#include "rellix/testing/NamespaceHeavyDocument.h"

using namespace Nuvora::BAM;

int main(int argc, char** argv)
{
    const std::string directory = argc > 1 ? argv[1] : "/tmp";
    const std::string input = directory + "/rellix-bench-namespaces.xml";
    const std::string output = directory + "/rellix-bench-namespaces-saved.xml";
    std::printf("%-16s %12s %10s %16s\n", "step", "declarations", "seconds", "peak RSS (KiB)");
    for (const size_t count : {size_t{10'000}, size_t{20'000}}) {
        std::ofstream{input} << testing::NamespaceHeavyDocument(count);
        PrintChildRow("xmllint --noout", 16, count, 12, "declarations", [&] {
            execlp("xmllint", "xmllint", "--noout", input.c_str(), nullptr);
            throw std::runtime_error{"xmllint could not be started"};
        });
        PrintChildRow("load", 16, count, 12, "declarations", [&] { const DataSet dataset{input}; });
        PrintChildRow("load and save", 16, count, 12, "declarations",
                      [&] { DataSet{input}.Save(output, 1); });
        std::remove(output.c_str());
        std::remove(input.c_str());
    }
    return 0;
}
