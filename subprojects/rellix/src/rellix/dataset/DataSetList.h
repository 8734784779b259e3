#pragma once

#include <cstddef>

#include "rellix/dataset/DataSetElement.h"
#include "rellix/dataset/DataSetListIterator.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// A list element: its children, in order, are elements of the class T.
/// Iterators and operator[] read a child as T when they reach it, so a child
/// of another class throws std::bad_cast there and not before.
template <typename T>
class DataSetList : public DataSetElement {
public:
    using DataSetElement::DataSetElement;

    using iterator = DataSetListIterator<T>;
    using const_iterator = DataSetListConstIterator<T>;

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, ChildCount()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, ChildCount()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    /// Throws std::out_of_range at or past the end, std::bad_cast for a child
    /// of another class.
    const T& operator[](size_t position) const { return ChildAt<T>(position); }
    T& operator[](size_t position) { return ChildAt<T>(position); }
};

/// A list whose elements callers add and remove one by one.
template <typename T>
class EditableDataSetList : public DataSetList<T> {
public:
    using DataSetList<T>::DataSetList;

    /// Appends a copy, which shares the element's children.
    void Add(const T& element) { this->AddChild(element); }
    /// Removes every child equal to the element.
    void Remove(const T& element) { this->RemoveChild(element); }
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
