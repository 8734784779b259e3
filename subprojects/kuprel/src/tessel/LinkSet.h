#pragma once

#include <cstddef>
#include <cstdint>

namespace Nuvora {
namespace Tessel {

/// A set of node ids in the order of first insertion. Most nodes of a read
/// graph have exactly one predecessor and one successor, so one id sits in
/// the set itself and only nodes where reads part or merge allocate; a
/// membership test is a scan of a few words. 16 bytes.
class LinkSet {
public:
    using const_iterator = const uint64_t*;

    LinkSet() noexcept : one_{0} {}
    LinkSet(const LinkSet& other);
    LinkSet(LinkSet&& other) noexcept;
    LinkSet& operator=(LinkSet other) noexcept;
    ~LinkSet();

    /// Adds the id unless it is there already.
    void Insert(uint64_t id);
    void Erase(uint64_t id)
    {
        EraseIf([id](uint64_t member) { return member == id; });
    }
    /// Removes the ids the predicate picks, keeping the order of the rest.
    template <typename Predicate>
    void EraseIf(Predicate remove)
    {
        uint64_t* ids = Data();
        uint32_t kept = 0;
        for (uint32_t i = 0; i < size_; ++i) {
            if (!remove(ids[i])) ids[kept++] = ids[i];
        }
        size_ = kept;
    }
    bool Contains(uint64_t id) const noexcept;

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const_iterator begin() const noexcept { return Data(); }
    const_iterator end() const noexcept { return Data() + size_; }
    uint64_t front() const noexcept { return *Data(); }

private:
    /// Frees the buffer, if any, and leaves the set empty.
    void Release() noexcept;
    /// Takes over the ids of other, which must be left empty; this set holds
    /// no buffer.
    void TakeFrom(LinkSet& other) noexcept;
    bool OnHeap() const noexcept { return capacity_ > 1; }
    uint64_t* Data() noexcept { return OnHeap() ? heap_ : &one_; }
    const uint64_t* Data() const noexcept { return OnHeap() ? heap_ : &one_; }

    union {
        uint64_t one_;
        uint64_t* heap_;
    };
    uint32_t size_ = 0;
    uint32_t capacity_ = 1;
};

}  // namespace Tessel
}  // namespace Nuvora
