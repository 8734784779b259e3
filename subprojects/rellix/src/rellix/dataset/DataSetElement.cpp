/*
 * Stores and looks up the elements of a dataset document. StoreLabel splits a label once into
 * prefix and local-name ranges, which IndexOfChild then compares in place without making
 * substrings. The lookups, ChildText and RemoveChild all walk the child list in document order and
 * skip empty pointers. The destructor takes a subtree apart iteratively, and EmptyText and
 * NewUniqueId serve every element through function-local statics.
 */
#include "rellix/dataset/DataSetElement.h"

#include <stdexcept>
#include <utility>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Nuvora {
namespace BAM {
namespace internal {

const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

std::string NewUniqueId()
{
    // The generator keeps no state of its own beyond its handle on the
    // system's random source, so one per process serves every document.
    static boost::uuids::random_generator generator;
    // The text form is 36 lower-case characters in 8-4-4-4-12 groups.
    return boost::uuids::to_string(generator());
}

DataSetElement::DataSetElement(const std::string& label, const SchemaNamespace ns) : namespace_{ns}
{
    StoreLabel(label);
}

DataSetElement::DataSetElement(const std::string& label, FromInputXml, const SchemaNamespace ns)
    : DataSetElement{label, ns}
{
    fromInputXml_ = true;
}

DataSetElement::~DataSetElement()
{
    // Releases the subtree level by level instead of one nested destructor
    // call per level, so that a deeply nested document cannot exhaust the
    // stack. Children that another element still holds are only let go.
    ChildList pending = std::move(children_);
    while (!pending.empty()) {
        // Taking from the back is cheap, and the order in which children are released does not
        // matter.
        std::shared_ptr<DataSetElement> child = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means only this local holds the child, so its children are moved out and
        // its own destructor finds an empty list. A shared child is only released.
        if (child && child.use_count() == 1) {
            for (auto& grandchild : child->children_) pending.push_back(std::move(grandchild));
            child->children_.clear();
        }
    }
}

// For "bam:Filter" the colon is at 3, giving prefix size 3, offset 4 and local size 6. ":x" has
// its colon at 0, so the whole label is the local name.
void DataSetElement::StoreLabel(const std::string& label)
{
    label_ = label;
    const size_t colon = label_.find(':');
    if (colon == std::string::npos || colon == 0) {
        prefixSize_ = 0;
        localNameOffset_ = 0;
        localNameSize_ = label_.size();
    } else {
        prefixSize_ = colon;
        localNameOffset_ = colon + 1;
        localNameSize_ = label_.size() - colon - 1;
    }
}

void DataSetElement::LabelFromInputXml(const std::string& label)
{
    StoreLabel(label);
    fromInputXml_ = true;
}

const std::string& DataSetElement::Attribute(const std::string& name) const
{
    const auto found = attributes_.find(name);
    return found == attributes_.end() ? EmptyText() : found->second;
}

std::string& DataSetElement::Attribute(const std::string& name)
{
    // operator[] inserts an empty value for an absent name, which is how the mutable form adds it.
    return attributes_[name];
}

void DataSetElement::SetAttribute(const std::string& name, const std::string& value)
{
    attributes_[name] = value;
}

int32_t DataSetElement::IndexOfChild(const std::string& label) const
{
    for (size_t i = 0; i < children_.size(); ++i) {
        const DataSetElement* child = children_[i].get();
        if (!child) continue;
        const std::string& qualified = child->label_;
        // The compare matches the local name exactly: "ns:Filters" matches "Filters", and the full
        // label also matches "ns:Filters".
        const bool localNameMatches =
            qualified.compare(child->localNameOffset_, child->localNameSize_, label) == 0;
        if (localNameMatches || qualified == label) return static_cast<int32_t>(i);
    }
    return -1;
}

const DataSetElement& DataSetElement::ChildAt(const size_t index) const
{
    // at() throws std::out_of_range, including for the huge index that -1 becomes.
    const auto& child = children_.at(index);
    if (!child) {
        throw std::runtime_error{
            "[rellix] dataset element ERROR: cannot access null child at index " +
            std::to_string(index) + " in element: " + label_};
    }
    return *child;
}

DataSetElement& DataSetElement::ChildAt(const size_t index)
{
    // Shares the const form's checks; the element itself is not const, so the result may be
    // modified.
    return const_cast<DataSetElement&>(std::as_const(*this).ChildAt(index));
}

const std::string& DataSetElement::ChildText(const std::string& label) const
{
    const int32_t index = IndexOfChild(label);
    if (index < 0) return EmptyText();
    return ChildAt(static_cast<size_t>(index)).Text();
}

std::string& DataSetElement::ChildText(const std::string& label)
{
    int32_t index = IndexOfChild(label);
    if (index < 0) {
        // The child takes the label as given, prefix included, and is the last child, hence the
        // index below.
        AddChild(DataSetElement{label, SchemaNamespace::NONE});
        index = static_cast<int32_t>(children_.size() - 1);
    }
    return ChildAt(static_cast<size_t>(index)).Text();
}

void DataSetElement::SetChildText(const std::string& label, const std::string& text)
{
    ChildText(label) = text;
}

void DataSetElement::RemoveChild(const DataSetElement& element)
{
    ChildList kept;
    kept.reserve(children_.size());
    for (auto& child : children_) {
        // Empty pointers are always kept. Because equality compares children by pointer, only
        // elements whose subtree is the very same objects are removed.
        if (!child || !(*child == element)) kept.push_back(std::move(child));
    }
    children_ = std::move(kept);
}

bool DataSetElement::operator==(const DataSetElement& other) const
{
    // Comparing the vectors of shared pointers compares addresses, not the children's contents.
    return namespace_ == other.namespace_ && label_ == other.label_ && text_ == other.text_ &&
           attributes_ == other.attributes_ && children_ == other.children_;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
