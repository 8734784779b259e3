#pragma once

#include <optional>
#include <string>

#include "rellix/dataset/PartNumberedKit.h"

namespace Nuvora {
namespace BAM {

/// "ControlKit": the control kit of a collection's run, with its part number,
/// its adapter and primer sequences, and a "CustomSequence" child that holds
/// three sequences in one text:
///
///   >left_adapter\n<left>\n>right_adapter\n<right>\n>custom_sequence\n<custom>
///
/// where each "\n" is the two characters backslash and 'n', not a line break.
///
/// LeftAdapter(), RightAdapter() and CustomSequence() read that text, parsed
/// once and cached; the cache follows the text, so an edit of the child
/// through any other operation is seen at the next read. A text that does not
/// split into six pieces throws std::runtime_error on reading or writing.
/// Without the child all three read as empty; the first write adds it.
class ControlKit : public internal::PartNumberedKit<ControlKit> {
public:
    ControlKit();
    explicit ControlKit(internal::FromInputXml tag);

    bool HasLeftAdaptorSequence() const { return IndexOfChild("LeftAdaptorSequence") != -1; }
    std::string LeftAdaptorSequence() const { return ChildText("LeftAdaptorSequence"); }
    ControlKit& LeftAdaptorSequence(const std::string& sequence);

    bool HasLeftPrimerSequence() const { return IndexOfChild("LeftPrimerSequence") != -1; }
    std::string LeftPrimerSequence() const { return ChildText("LeftPrimerSequence"); }
    ControlKit& LeftPrimerSequence(const std::string& sequence);

    bool HasRightAdaptorSequence() const { return IndexOfChild("RightAdaptorSequence") != -1; }
    std::string RightAdaptorSequence() const { return ChildText("RightAdaptorSequence"); }
    ControlKit& RightAdaptorSequence(const std::string& sequence);

    bool HasRightPrimerSequence() const { return IndexOfChild("RightPrimerSequence") != -1; }
    std::string RightPrimerSequence() const { return ChildText("RightPrimerSequence"); }
    ControlKit& RightPrimerSequence(const std::string& sequence);

    bool HasLeftAdapter() const { return !LeftAdapter().empty(); }
    const std::string& LeftAdapter() const;
    ControlKit& LeftAdapter(const std::string& adapter);

    bool HasRightAdapter() const { return !RightAdapter().empty(); }
    const std::string& RightAdapter() const;
    ControlKit& RightAdapter(const std::string& adapter);

    bool HasCustomSequence() const { return !CustomSequence().empty(); }
    const std::string& CustomSequence() const;
    ControlKit& CustomSequence(const std::string& sequence);

private:
    struct CustomSequenceParts {
        std::string source;  // the "CustomSequence" text these were read from
        std::string leftAdapter;
        std::string rightAdapter;
        std::string customSequence;
    };

    /// The parts of the current "CustomSequence" text, or nothing without
    /// that child; parses again when the text no longer is the cached one.
    const CustomSequenceParts* Parts() const;
    ControlKit& WriteParts(CustomSequenceParts parts);

    // Filled by readers, so even reading a const kit updates it.
    mutable std::optional<CustomSequenceParts> cache_;
};

}  // namespace BAM
}  // namespace Nuvora
