#pragma once

#include <string>

namespace Nuvora {
namespace BAM {

/// Throws std::runtime_error "[rellix] FAI index ERROR: <index>: record
/// <name> does not match <file>; the index is stale: rebuild it (samtools
/// faidx / samtools fqidx)": the error of an index made for an earlier
/// version of its data file, whichever check finds it (a record that is not
/// where its entry says, a name the index does not list, an entry reaching
/// past the end of the data). A non-empty `detail` says what was found, on
/// a line of its own after the text.
[[noreturn]] void ThrowStaleIndex(const std::string& name, const std::string& faiFilename,
                                  const std::string& dataFilename, const std::string& detail = {});

/// Throws std::runtime_error "[rellix] GZI index ERROR: <index>: its list of
/// blocks does not match <file>; the index is stale: rebuild it (bgzip -r)"
/// and, on a line of its own, `detail`: the same error for a ".gzi" made
/// before its file was compressed again (an entry inside a block or past the
/// end of the file, entries out of order, a block it does not list).
[[noreturn]] void ThrowStaleGziIndex(const std::string& gziFilename,
                                     const std::string& dataFilename, const std::string& detail);

}  // namespace BAM
}  // namespace Nuvora
