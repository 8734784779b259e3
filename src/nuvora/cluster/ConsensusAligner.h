#pragma once

#include <spoa/spoa.hpp>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Nuvora {
namespace Selvo {

/// Keeps the aligner's matrices ahead of the growing graph.
///
/// The engine sizes its matrices to exactly the graph and read at hand, so
/// as the graph gains nodes with every read it would drop and allocate a
/// new matrix of hundreds of megabytes per alignment, and the fresh pages
/// would cost more than the alignment itself. Reserving room for half as
/// many nodes again each time the graph outgrows the room, and a little
/// more read length, makes that a handful of allocations per engine. The
/// room never shrinks, so an engine kept for the next cluster keeps its
/// matrices. The alignments do not depend on the reserve.
class AlignmentReserve {
public:
    explicit AlignmentReserve(spoa::AlignmentEngine& engine) : engine_{engine} {}

    void Before(size_t readLength, size_t graphNodes);

private:
    static constexpr size_t LengthSlack = 128;
    static constexpr size_t MaxAlphabetSize = 255;

    spoa::AlignmentEngine& engine_;
    size_t length_ = 0;
    size_t rows_ = 0;
};

/// The consensus aligner: one spoa engine (local alignment, match 1,
/// mismatch -2, linear gap -2) with its reserve, kept for one cluster after
/// another so that a worker allocates and faults in its matrices once, not
/// once per cluster. An alignment does not depend on what the engine
/// aligned before. Its large matrices are asked for on transparent huge
/// pages (HugePageScope).
class ConsensusAligner {
public:
    ConsensusAligner();

    ConsensusAligner(const ConsensusAligner&) = delete;
    ConsensusAligner& operator=(const ConsensusAligner&) = delete;

    spoa::Alignment Align(const std::string& bases, const spoa::Graph& graph);

private:
    std::unique_ptr<spoa::AlignmentEngine> engine_;
    AlignmentReserve reserve_;
};

/// Aligners shared by the tasks of one worker pool: a task borrows one for
/// its cluster and the lease gives it back when the task ends, failed or
/// not. A new aligner is made only when every one made so far is lent, so
/// there are never more aligners than tasks running at once (the workers).
/// An aligner given back is kept only while more borrows are to come than
/// aligners wait on the shelf; otherwise it is freed at once, so that as
/// the last clusters finish their matrices go as they did with one aligner
/// per cluster.
class AlignerShelf {
public:
    class Lease {
    public:
        Lease(AlignerShelf& shelf, std::unique_ptr<ConsensusAligner> aligner);
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();

        ConsensusAligner& operator*() const { return *aligner_; }

    private:
        AlignerShelf& shelf_;
        std::unique_ptr<ConsensusAligner> aligner_;
    };

    /// For `borrows` borrows in all (one per task).
    explicit AlignerShelf(size_t borrows) : remaining_{borrows} {}

    Lease Borrow();

    /// Aligners made so far.
    size_t Made() const;
    /// Aligners waiting on the shelf.
    size_t Idle() const;

private:
    void GiveBack(std::unique_ptr<ConsensusAligner>& aligner);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<ConsensusAligner>> idle_;
    size_t remaining_;
    size_t made_ = 0;
};

}  // namespace Selvo
}  // namespace Nuvora
