/*
 * Implements the control kit: four plain sequence children plus three parts packed into the
 * "CustomSequence" text. Parts() splits that text into six pieces, keeps pieces 1, 3 and 5, and
 * caches them together with the text they came from. Each writer reads the current parts, changes
 * one, and rebuilds the whole text through WriteParts, which also refreshes the cache. A malformed
 * text throws from Parts() before anything is written.
 */
#include "rellix/dataset/ControlKit.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace Nuvora {
namespace BAM {
namespace {

constexpr std::string_view Separator{"\\n"};  // backslash and 'n', two characters

// Splits at each literal backslash-n, so n separators give n+1 pieces. "a\nb" gives ["a", "b"], an
// empty text gives one empty piece, and a trailing separator gives a trailing empty piece.
std::vector<std::string> SplitAtSeparator(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(Separator); at != std::string::npos;
         at = text.find(Separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        // Searching resumes after the separator, so two adjacent separators yield an empty piece
        // between them.
        start = at + Separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

ControlKit::ControlKit() : PartNumberedKit{"ControlKit"} {}

ControlKit::ControlKit(internal::FromInputXml tag) : PartNumberedKit{tag} {}

ControlKit& ControlKit::LeftAdaptorSequence(const std::string& sequence)
{
    SetChildText("LeftAdaptorSequence", sequence);
    return *this;
}

ControlKit& ControlKit::LeftPrimerSequence(const std::string& sequence)
{
    SetChildText("LeftPrimerSequence", sequence);
    return *this;
}

ControlKit& ControlKit::RightAdaptorSequence(const std::string& sequence)
{
    SetChildText("RightAdaptorSequence", sequence);
    return *this;
}

ControlKit& ControlKit::RightPrimerSequence(const std::string& sequence)
{
    SetChildText("RightPrimerSequence", sequence);
    return *this;
}

const ControlKit::CustomSequenceParts* ControlKit::Parts() const
{
    // Without the child, readers answer empty and writers start from empty parts.
    if (IndexOfChild("CustomSequence") == -1) {
        if (cache_) cache_.reset();  // the shared empty kit is never written
        return nullptr;
    }
    const std::string& text = ChildText("CustomSequence");
    // The cache is keyed by the whole text. Any edit made through SetChildText, ChildText or
    // Text() misses it and forces a re-parse, and so does an edit made by a copy sharing the child
    // but holding its own cache_.
    if (cache_ && cache_->source == text) return &*cache_;

    // Dropped before parsing, so a throw leaves no stale parts behind.
    cache_.reset();
    std::vector<std::string> pieces = SplitAtSeparator(text);
    // Exactly five separators are needed. Five or seven pieces, or an empty text (one piece), all
    // throw.
    if (pieces.size() != 6) {
        throw std::runtime_error{"[rellix] run metadata ERROR: malformatted CustomSequence node"};
    }
    cache_ =
        CustomSequenceParts{text, std::move(pieces[1]), std::move(pieces[3]), std::move(pieces[5])};
    return &*cache_;
}

ControlKit& ControlKit::WriteParts(CustomSequenceParts parts)
{
    const std::string separator{Separator};
    // The labels are rebuilt from fixed text, so any other labels in a read text are replaced on
    // the first write.
    parts.source = ">left_adapter" + separator + parts.leftAdapter + separator + ">right_adapter" +
                   separator + parts.rightAdapter + separator + ">custom_sequence" + separator +
                   parts.customSequence;
    SetChildText("CustomSequence", parts.source);
    // The text is written first, and the cache then gets that same text as its source, so the next
    // read is a cache hit.
    cache_ = std::move(parts);
    return *this;
}

const std::string& ControlKit::LeftAdapter() const
{
    const CustomSequenceParts* parts = Parts();
    return parts ? parts->leftAdapter : internal::EmptyText();
}

const std::string& ControlKit::RightAdapter() const
{
    const CustomSequenceParts* parts = Parts();
    return parts ? parts->rightAdapter : internal::EmptyText();
}

const std::string& ControlKit::CustomSequence() const
{
    const CustomSequenceParts* parts = Parts();
    return parts ? parts->customSequence : internal::EmptyText();
}

ControlKit& ControlKit::LeftAdapter(const std::string& adapter)
{
    // Parts() runs first, so a malformed text throws before anything changes. On a kit without the
    // child, RightAdapter("TTT") writes a text whose left and custom parts are empty.
    const CustomSequenceParts* current = Parts();
    CustomSequenceParts parts = current ? *current : CustomSequenceParts{};
    parts.leftAdapter = adapter;
    return WriteParts(std::move(parts));
}

ControlKit& ControlKit::RightAdapter(const std::string& adapter)
{
    const CustomSequenceParts* current = Parts();
    CustomSequenceParts parts = current ? *current : CustomSequenceParts{};
    parts.rightAdapter = adapter;
    return WriteParts(std::move(parts));
}

ControlKit& ControlKit::CustomSequence(const std::string& sequence)
{
    const CustomSequenceParts* current = Parts();
    CustomSequenceParts parts = current ? *current : CustomSequenceParts{};
    parts.customSequence = sequence;
    return WriteParts(std::move(parts));
}

}  // namespace BAM
}  // namespace Nuvora
