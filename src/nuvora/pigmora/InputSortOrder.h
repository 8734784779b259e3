#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rellix/header/BamHeader.h"
#include "rellix/record/BamRecord.h"

namespace Nuvora {
namespace Selvo {

/// Why the input cannot be coloured, as the ERROR line that says so; nothing
/// when it may go on. The copy keeps the order of the input and is indexed at
/// the end, so an input whose header declares it sorted by read name
/// ("SO:queryname") is refused before anything is written. Any other or no
/// sort order goes on: CoordinateOrderCheck then follows the records.
///
/// Reads only the header. The standard input ("-") is not read ahead and
/// always goes on. A file that cannot be opened as BAM throws as
/// BAM::BamFile does.
std::optional<std::string> InputSortOrderProblem(const std::string& inputBam);

/// Follows the records of the input as they are copied and refuses the first
/// that breaks the order the BAI index of the copy needs: the records of each
/// reference together and by ascending start, the records without a
/// reference after all others. The references themselves may come in any
/// order. An input whose header says nothing of its order is thus refused
/// while it is copied, before the copy is indexed, and by its own name.
class CoordinateOrderCheck {
public:
    /// `inputBam` names the input in the message; the header names the
    /// references.
    CoordinateOrderCheck(std::string inputBam, BAM::BamHeader header);

    /// Throws std::runtime_error "<input>: the input is not sorted by
    /// coordinate: ...", naming the record and the one before it and saying
    /// how to sort the input, when the record cannot follow the records
    /// before it.
    void Check(const BAM::BamRecord& record);

private:
    std::string Where(int32_t referenceId, int64_t position) const;
    [[noreturn]] void Refuse(const BAM::BamRecord& record, const std::string& why) const;

    std::string inputBam_;
    BAM::BamHeader header_;
    /// Every reference whose records have begun, the current one included.
    std::vector<bool> begun_;
    int32_t lastReference_ = -1;
    int64_t lastPosition_ = -1;
    bool any_ = false;
};

}  // namespace Selvo
}  // namespace Nuvora
