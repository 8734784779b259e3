#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "rellix/record/Tag.h"

namespace Nuvora {
namespace BAM {

/// A record's tags by two-character name, in byte-wise name order (the order
/// the encoders write them in). A name may occur more than once, as it may in
/// a record read from a file: its tags then follow one another in the order
/// they were inserted, which for a decoded record is file order. Lookup by
/// name answers with the first of them, as htslib's lookup of a record's tag
/// does. The map does not check the names.
class TagMap : public std::multimap<std::string, Tag> {
public:
    using multimap::multimap;

    /// The first tag of the name, or end(). (multimap::find may answer with
    /// any tag of the name; lower_bound gives the first.)
    iterator find(const std::string& name)
    {
        const iterator first = lower_bound(name);
        return first != end() && first->first == name ? first : end();
    }
    const_iterator find(const std::string& name) const
    {
        const const_iterator first = lower_bound(name);
        return first != end() && first->first == name ? first : end();
    }

    /// The first tag of the name; std::out_of_range when there is none.
    Tag& at(const std::string& name) { return Found(find(name), name)->second; }
    const Tag& at(const std::string& name) const { return Found(find(name), name)->second; }

    /// The first tag of the name, a null tag inserted first when there is none.
    Tag& operator[](const std::string& name)
    {
        const iterator found = find(name);
        return found != end() ? found->second : emplace(name, Tag{})->second;
    }

private:
    template <typename Iterator>
    Iterator Found(Iterator found, const std::string& name) const
    {
        if (found == end()) throw std::out_of_range{"no tag " + name + " in the tag map"};
        return found;
    }
};

}  // namespace BAM
}  // namespace Nuvora
