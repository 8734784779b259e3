#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// Walks the children of a list element as elements of the class T (const T
/// for the read-only form). An iterator is its list and a child position; it
/// reads the child only when dereferenced (DataSetElement::ChildAt<T>, with
/// its errors), so the end position is the child count at the time end() was
/// taken. Two iterators are equal when list and position are.
template <typename T>
class BasicDataSetListIterator {
public:
    using List = std::conditional_t<std::is_const_v<T>, const DataSetElement, DataSetElement>;

    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    BasicDataSetListIterator() = default;
    BasicDataSetListIterator(List* list, size_t position) : list_{list}, position_{position} {}

    T& operator*() const { return list_->template ChildAt<value_type>(position_); }
    T* operator->() const { return &**this; }

    BasicDataSetListIterator& operator++()
    {
        ++position_;
        return *this;
    }
    BasicDataSetListIterator operator++(int)
    {
        BasicDataSetListIterator before = *this;
        ++position_;
        return before;
    }

    bool operator==(const BasicDataSetListIterator&) const = default;

private:
    List* list_ = nullptr;
    size_t position_ = 0;
};

template <typename T>
using DataSetListIterator = BasicDataSetListIterator<T>;

template <typename T>
using DataSetListConstIterator = BasicDataSetListIterator<const T>;

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
