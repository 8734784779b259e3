/*
 * Keeps the ids either in the one inline word or, once a second id arrives, in a heap array whose
 * capacity doubles; a capacity above 1 is the only sign of a heap buffer. Copies allocate exactly
 * the source's size, and moves and assignment hand the buffer over through TakeFrom after Release.
 */
#include "tessel/LinkSet.h"

#include <algorithm>

namespace Nuvora {
namespace Tessel {

LinkSet::LinkSet(const LinkSet& other) : LinkSet()
{
    if (other.size_ > 1) {
        heap_ = new uint64_t[other.size_];
        capacity_ = other.size_;
    }
    std::copy(other.begin(), other.end(), Data());
    size_ = other.size_;
}

LinkSet::LinkSet(LinkSet&& other) noexcept : LinkSet()
{
    TakeFrom(other);
}

LinkSet& LinkSet::operator=(LinkSet other) noexcept
{
    Release();
    TakeFrom(other);
    return *this;
}

LinkSet::~LinkSet()
{
    Release();
}

void LinkSet::Release() noexcept
{
    if (OnHeap()) delete[] heap_;
    one_ = 0;
    size_ = 0;
    capacity_ = 1;
}

void LinkSet::TakeFrom(LinkSet& other) noexcept
{
    if (other.OnHeap()) {
        heap_ = other.heap_;
    } else {
        one_ = other.one_;
    }
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.one_ = 0;
    other.size_ = 0;
    other.capacity_ = 1;
}

void LinkSet::Insert(uint64_t id)
{
    if (Contains(id)) return;
    if (size_ == capacity_) {
        const uint32_t capacity = capacity_ * 2;
        uint64_t* ids = new uint64_t[capacity];
        // The old ids must be copied out before heap_ is written, because heap_ and one_ share the
        // same storage.
        std::copy(begin(), end(), ids);
        if (OnHeap()) delete[] heap_;
        heap_ = ids;
        capacity_ = capacity;
    }
    Data()[size_++] = id;
}

bool LinkSet::Contains(uint64_t id) const noexcept
{
    return std::find(begin(), end(), id) != end();
}

}  // namespace Tessel
}  // namespace Nuvora
