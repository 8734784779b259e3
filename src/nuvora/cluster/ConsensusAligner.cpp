#include "nuvora/cluster/ConsensusAligner.h"

#include <algorithm>
#include <utility>

#include "nuvora/cluster/HugePageScope.h"

namespace Nuvora {
namespace Selvo {

void AlignmentReserve::Before(const size_t readLength, const size_t graphNodes)
{
    const size_t rows = graphNodes + 1;
    if (readLength <= length_ && rows <= rows_) return;
    length_ = std::max(length_, readLength + LengthSlack);
    // The engine reserves (read length x alphabet size) rows. Never asking
    // for fewer rows than before keeps a longer read from trading the rows
    // a larger cluster left for a new, smaller matrix.
    const size_t wanted = std::max(rows_, rows + rows / 2);
    const size_t factor = std::clamp<size_t>((wanted + length_ - 1) / length_, 1, MaxAlphabetSize);
    engine_.Prealloc(static_cast<uint32_t>(length_), static_cast<uint8_t>(factor));
    rows_ = length_ * factor;
}

ConsensusAligner::ConsensusAligner()
    : engine_{spoa::AlignmentEngine::Create(spoa::AlignmentType::kSW, 1, -2, -2)},  // linear gaps
      reserve_{*engine_}
{
}

spoa::Alignment ConsensusAligner::Align(const std::string& bases, const spoa::Graph& graph)
{
    // The engine allocates its matrices inside Prealloc and Align.
    const HugePageScope hugePages;
    reserve_.Before(bases.size(), graph.nodes().size());
    return engine_->Align(bases, graph);
}

AlignerShelf::Lease::Lease(AlignerShelf& shelf, std::unique_ptr<ConsensusAligner> aligner)
    : shelf_{shelf}, aligner_{std::move(aligner)}
{
}

AlignerShelf::Lease::~Lease()
{
    shelf_.GiveBack(aligner_);
}

AlignerShelf::Lease AlignerShelf::Borrow()
{
    {
        const std::lock_guard lock{mutex_};
        if (remaining_ > 0) --remaining_;
        if (!idle_.empty()) {
            // The aligner given back last has its matrices in the caches.
            std::unique_ptr<ConsensusAligner> aligner = std::move(idle_.back());
            idle_.pop_back();
            return Lease{*this, std::move(aligner)};
        }
    }
    auto aligner = std::make_unique<ConsensusAligner>();
    const std::lock_guard lock{mutex_};
    // Room for every aligner made, so that giving one back cannot fail.
    idle_.reserve(made_ + 1);
    ++made_;
    return Lease{*this, std::move(aligner)};
}

void AlignerShelf::GiveBack(std::unique_ptr<ConsensusAligner>& aligner)
{
    {
        const std::lock_guard lock{mutex_};
        if (idle_.size() < remaining_) {
            idle_.push_back(std::move(aligner));
            return;
        }
    }
    aligner.reset();  // outside the lock: freeing the matrices takes a while
}

size_t AlignerShelf::Made() const
{
    const std::lock_guard lock{mutex_};
    return made_;
}

size_t AlignerShelf::Idle() const
{
    const std::lock_guard lock{mutex_};
    return idle_.size();
}

}  // namespace Selvo
}  // namespace Nuvora
