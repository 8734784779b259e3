#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace Nuvora {
namespace BAM {
namespace internal {

/// What one parse step found.
enum class FastxResult {
    END,            ///< no further record
    RECORD,         ///< a FASTA record, or a FASTQ record whose qualities match its bases
    QUALITY_ERROR,  ///< a FASTQ record whose quality text is missing or of the wrong length
};

/// The FASTA/FASTQ record parser, generic over its byte source.
///
/// A Source has `size_t Read(char* buffer, size_t capacity)`, which fills the
/// buffer with the next bytes and returns their count, 0 at the end of input;
/// it throws on a read error, so that a damaged file never looks like a
/// shorter one.
///
/// Record rules: a record starts at a '>' or '@' byte; the name runs to the
/// first white space, the rest of the header line is the comment; sequence
/// lines follow until a line starts with '>', '+' or '@' (empty lines are
/// skipped); after a '+' line, quality lines are read until there are at
/// least as many qualities as bases. Line ends are '\n'; a '\r' before it is
/// dropped. The name, comment, bases and quality buffers are reused from
/// record to record.
template <typename Source>
class FastxRecordParser {
public:
    FastxRecordParser(Source source, size_t bufferSize)
        : source_{std::move(source)},
          buffer_{std::make_unique_for_overwrite<char[]>(bufferSize)},
          capacity_{bufferSize}
    {
    }

    /// Reads the next whole record, searching for its header.
    FastxResult ReadRecord()
    {
        if (marker_ == 0) {
            int c;
            while ((c = GetByte()) >= 0 && c != '>' && c != '@') {
            }
            if (c < 0) return FastxResult::END;
            marker_ = static_cast<char>(c);
        }
        ClearRecord();
        if (!ReadName()) return FastxResult::END;
        return ReadBody();
    }

    /// Reads a record body (bases, then for FASTQ the '+' line and the
    /// qualities) from the current position, without any header. Used after
    /// a seek to an indexed record's first base.
    FastxResult ReadBodyHere()
    {
        ClearRecord();
        return ReadBody();
    }

    /// Replaces `bytes` with the next `count` bytes as they are, fewer only
    /// at the end of the input. Used to look at what precedes an indexed
    /// record before reading its body.
    void TakeBytes(size_t count, std::string& bytes)
    {
        bytes.clear();
        while (bytes.size() < count && Available()) {
            const size_t take = std::min(count - bytes.size(), size_ - position_);
            bytes.append(buffer_.get() + position_, take);
            position_ += take;
        }
    }

    /// Forgets buffered input and any pending header, e.g. after the source
    /// was repositioned.
    void DiscardInput()
    {
        position_ = size_ = 0;
        atEnd_ = false;
        marker_ = 0;
    }

    const std::string& Name() const { return name_; }
    const std::string& Comment() const { return comment_; }
    const std::string& Bases() const { return bases_; }
    const std::string& Qualities() const { return qualities_; }
    /// Whether the last record had a '+' line (a FASTQ record).
    bool HasQualityLine() const { return hasQualityLine_; }

    Source& GetSource() { return source_; }

private:
    void ClearRecord()
    {
        name_.clear();
        comment_.clear();
        bases_.clear();
        qualities_.clear();
        hasQualityLine_ = false;
    }

    /// True when a byte is available, refilling the buffer when needed.
    bool Available()
    {
        if (position_ < size_) return true;
        if (atEnd_) return false;
        size_ = source_.Read(buffer_.get(), capacity_);
        position_ = 0;
        if (size_ == 0) atEnd_ = true;
        return size_ > 0;
    }

    int GetByte()
    {
        if (!Available()) return -1;
        return static_cast<unsigned char>(buffer_[position_++]);
    }

    /// Appends the bytes up to the next newline (which is consumed) and drops
    /// a final '\r' when the text then holds more than one byte. False when
    /// the input had already ended.
    bool AppendLine(std::string& text)
    {
        if (!Available()) return false;
        AppendRestOfLine(text);
        return true;
    }

    void AppendRestOfLine(std::string& text)
    {
        while (Available()) {
            const char* begin = buffer_.get() + position_;
            const size_t count = size_ - position_;
            const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', count));
            if (newline != nullptr) {
                text.append(begin, newline);
                position_ += static_cast<size_t>(newline - begin) + 1;
                break;
            }
            text.append(begin, count);
            position_ = size_;
        }
        if (text.size() > 1 && text.back() == '\r') text.pop_back();
    }

    /// Reads the name after the marker; false when the input ends first.
    bool ReadName()
    {
        int c;
        while ((c = GetByte()) >= 0 && !std::isspace(c)) name_.push_back(static_cast<char>(c));
        if (c < 0 && name_.empty()) return false;
        if (c >= 0 && c != '\n') AppendLine(comment_);
        return true;
    }

    FastxResult ReadBody()
    {
        int c;
        while ((c = GetByte()) >= 0 && c != '>' && c != '+' && c != '@') {
            if (c == '\n') continue;  // empty line
            bases_.push_back(static_cast<char>(c));
            AppendRestOfLine(bases_);
        }
        marker_ = (c == '>' || c == '@') ? static_cast<char>(c) : 0;
        if (c != '+') return FastxResult::RECORD;
        hasQualityLine_ = true;

        while ((c = GetByte()) >= 0 && c != '\n') {
        }
        if (c < 0) return FastxResult::QUALITY_ERROR;
        while (AppendLine(qualities_) && qualities_.size() < bases_.size()) {
        }
        marker_ = 0;
        return qualities_.size() == bases_.size() ? FastxResult::RECORD
                                                  : FastxResult::QUALITY_ERROR;
    }

    Source source_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    size_t position_ = 0;
    size_t size_ = 0;
    bool atEnd_ = false;
    char marker_ = 0;  ///< header byte of the next record, already read
    bool hasQualityLine_ = false;
    std::string name_;
    std::string comment_;
    std::string bases_;
    std::string qualities_;
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
