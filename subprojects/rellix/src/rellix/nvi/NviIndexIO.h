#pragma once

#include <string>

#include "rellix/nvi/NviRawData.h"

namespace Nuvora {
namespace BAM {

class DataSet;

/// Moves an NVI index between a ".nvi" file and an NviRawData in memory.
class NviIndexIO {
public:
    /// Reads the file into index: version, sections and read count, and the
    /// columns of the sections present (none when the read count is 0).
    ///
    /// The name must end in ".nvi" (any case). No size in the file is trusted:
    /// columns are read in bounded pieces, so a damaged read count costs no
    /// more memory than the file really holds, and a file that ends before
    /// its columns do fails rather than loading zeros. On failure the index
    /// keeps what was read up to that point. Throws std::runtime_error.
    static void Load(NviRawData& index, const std::string& nviFile);

    /// Writes index to the file, replacing it only once the new file is
    /// complete: it is written under the name followed by ".tmp" and renamed
    /// when closed without error; on any failure no file is left behind and
    /// an existing index stays as it was. Every column of a section that is
    /// written must hold NumReads() elements. Throws std::runtime_error.
    static void Save(const NviRawData& index, const std::string& nviFile);

    /// Replaces what index holds by the indexes of the dataset's BAM files
    /// (each file's NviFilename()) as one index: sections MappedData and
    /// BarcodeData, the rows of every file in order with fileNumber the
    /// file's position, and "none" values for a section a file's index lacks.
    /// The first file that cannot be opened or whose index cannot be loaded
    /// ends the call with its error; the rows of the files before it stay.
    static void LoadFromDataSet(NviRawData& index, const DataSet& dataset);
};

}  // namespace BAM
}  // namespace Nuvora
