#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace Nuvora {
namespace BAM {
namespace internal {

/// Base of the sequential record readers: GetNext() fills the next record,
/// and range-for iterates over every record that is left.
template <typename T>
class QueryBase {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        iterator() = default;
        explicit iterator(QueryBase* reader) : reader_{reader} { Advance(); }

        T& operator*() { return record_; }
        T* operator->() { return &record_; }
        iterator& operator++()
        {
            Advance();
            return *this;
        }

        /// Iterators are equal when they read from the same reader; a
        /// finished iterator equals end().
        friend bool operator==(const iterator& a, const iterator& b)
        {
            return a.reader_ == b.reader_;
        }

    private:
        void Advance()
        {
            if (reader_ != nullptr && !reader_->GetNext(record_)) reader_ = nullptr;
        }

        QueryBase* reader_ = nullptr;
        T record_;
    };

    QueryBase() = default;
    QueryBase(const QueryBase&) = default;
    QueryBase(QueryBase&&) noexcept = default;
    QueryBase& operator=(const QueryBase&) = default;
    QueryBase& operator=(QueryBase&&) noexcept = default;
    virtual ~QueryBase() = default;

    /// Fills the next record; false, leaving the record untouched, when there
    /// is none.
    virtual bool GetNext(T& record) = 0;

    iterator begin() { return iterator{this}; }
    iterator end() { return iterator{}; }
};

/// Every record of a file, in order, through a reader made from its name.
template <typename Reader, typename Record>
std::vector<Record> ReadAllRecords(const std::string& filename)
{
    std::vector<Record> records;
    records.reserve(256);
    Reader reader{filename};
    Record record;
    while (reader.GetNext(record)) records.push_back(std::move(record));
    return records;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
