#pragma once

#include <memory>
#include <string>

struct gzFile_s;

namespace Nuvora {
namespace BAM {

/// Streams FASTA and FASTQ records from a plain, gzip or BGZF file.
///
/// A FASTQ record whose quality text does not match its bases is still
/// delivered, with the quality text as read; malformed text never fails.
/// A read error (an I/O error, a corrupt or truncated compressed stream)
/// throws std::runtime_error naming the file.
class KSeqReader {
public:
    /// Opens the file; throws std::runtime_error when it cannot be opened.
    explicit KSeqReader(const std::string& filename);

    KSeqReader(KSeqReader&& other) noexcept;
    KSeqReader& operator=(KSeqReader&& other) noexcept;
    KSeqReader(const KSeqReader&) = delete;
    KSeqReader& operator=(const KSeqReader&) = delete;
    virtual ~KSeqReader();

    /// Reads the next record; false at the end of the input.
    bool ReadNext();

    std::string Name() const;
    std::string Bases() const;
    /// The quality text; empty for a FASTA record.
    std::string Qualities() const;

private:
    class ParserState;

    gzFile_s* file_ = nullptr;
    std::unique_ptr<ParserState> state_;
};

}  // namespace BAM
}  // namespace Nuvora
