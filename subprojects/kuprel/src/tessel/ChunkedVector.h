#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace Nuvora {
namespace Tessel {

/// A sequence of elements in fixed-size chunks: an element never moves once
/// it is made, and growing the sequence never copies or moves the elements
/// made before, unlike a vector that relocates everything as it grows.
template <typename T, size_t ChunkSize = 1024>
class ChunkedVector {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const ChunkedVector* owner, size_t index) : owner_{owner}, index_{index} {}

        reference operator*() const { return (*owner_)[index_]; }
        pointer operator->() const { return &(*owner_)[index_]; }
        const_iterator& operator++()
        {
            ++index_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        const ChunkedVector* owner_ = nullptr;
        size_t index_ = 0;
    };

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    T& operator[](size_t i) noexcept { return chunks_[i / ChunkSize][i % ChunkSize]; }
    const T& operator[](size_t i) const noexcept { return chunks_[i / ChunkSize][i % ChunkSize]; }
    const T& front() const noexcept { return (*this)[0]; }
    T& back() noexcept { return (*this)[size_ - 1]; }

    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, size_}; }

    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        if (size_ % ChunkSize == 0) {
            chunks_.emplace_back();
            chunks_.back().reserve(ChunkSize);
        }
        // A chunk never grows past its reserved room, so it never relocates.
        T& element = chunks_.back().emplace_back(std::forward<Args>(args)...);
        ++size_;
        return element;
    }

    /// Removes the elements the predicate picks, keeping the order of the
    /// rest, and frees the chunks no longer needed.
    template <typename Predicate>
    void EraseIf(Predicate remove)
    {
        size_t kept = 0;
        for (size_t i = 0; i < size_; ++i) {
            if (remove((*this)[i])) continue;
            if (kept != i) (*this)[kept] = std::move((*this)[i]);
            ++kept;
        }
        while (size_ > kept) {
            chunks_.back().pop_back();
            if (chunks_.back().empty()) chunks_.pop_back();
            --size_;
        }
        chunks_.shrink_to_fit();
    }

private:
    std::vector<std::vector<T>> chunks_;
    size_t size_ = 0;
};

}  // namespace Tessel
}  // namespace Nuvora
