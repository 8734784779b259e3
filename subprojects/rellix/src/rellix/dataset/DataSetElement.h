#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "rellix/dataset/SchemaNamespace.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// Selects the constructors that the XML readers use: they mark the element
/// as read from a document and leave out the defaults (creation time,
/// identifiers, ...) that the document supplies itself.
struct FromInputXml {};

/// The one empty text that read accessors return for an absent attribute or
/// child text, so that reading never allocates and never adds anything.
const std::string& EmptyText();

/// The shared, never modified, default element of a class, returned by read
/// accessors for an absent child. Made on first use; a class whose empty
/// element is not its default object specialises this.
template <typename T>
const T& EmptyInstance()
{
    static const T instance{};
    return instance;
}

/// A new random (version 4) UUID in its 36-character lower-case text form,
/// 8-4-4-4-12 hexadecimal digits. Throws the dependency's std::runtime_error
/// when the system random device cannot be used.
std::string NewUniqueId();

/// A child of a typed list or accessor is of another element class than the
/// one asked for (a document may put any element anywhere). A std::bad_cast,
/// as the plain cast would give, but with a text naming both elements.
class UnexpectedChildClass : public std::bad_cast {
public:
    UnexpectedChildClass(const std::string& childLabel, const std::string& parentLabel)
        : message_{"[rellix] dataset ERROR: unexpected element " + childLabel + " in " +
                   parentLabel}
    {
    }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

/// One element of a dataset XML document: label, schema namespace, text,
/// attributes and child elements.
///
/// The element classes of the dataset model derive from this one and only
/// name their labels, attributes and children; all storage lives here.
/// Children are held by shared pointers, and copying an element copies its
/// own fields but shares its children: a copy and its source see the same
/// subtree below them.
///
/// Accessors come in three forms: the read form (on a const element) never
/// adds anything and answers an absent attribute, child text or child with
/// EmptyText() or an EmptyInstance(); the mutable form adds the absent
/// attribute or child first; the setter replaces the value.
class DataSetElement {
public:
    using ChildList = std::vector<std::shared_ptr<DataSetElement>>;

    DataSetElement(const std::string& label, SchemaNamespace ns);
    DataSetElement(const std::string& label, FromInputXml, SchemaNamespace ns);

    DataSetElement(const DataSetElement&) = default;
    DataSetElement(DataSetElement&&) = default;
    DataSetElement& operator=(const DataSetElement&) = default;
    DataSetElement& operator=(DataSetElement&&) = default;
    virtual ~DataSetElement();

    // Label and namespace. A label "prefix:name" splits at its first ':';
    // a label without ':', or beginning with ':', has no prefix and is its
    // own local name.

    const std::string& QualifiedLabel() const { return label_; }
    std::string LocalName() const { return label_.substr(localNameOffset_, localNameSize_); }
    std::string Prefix() const { return label_.substr(0, prefixSize_); }
    SchemaNamespace Namespace() const { return namespace_; }
    bool IsFromInputXml() const { return fromInputXml_; }

    /// For XML readers: stores the element name as read (prefix included) as
    /// the label and marks the element as read from a document.
    void LabelFromInputXml(const std::string& label);

    /// The namespace URI the element's name stood for in the document it was
    /// read from (empty: no namespace); unset for elements the program made.
    /// Copies keep it, so that the writer can give the element the same
    /// namespace wherever it is moved (merged, copied) in a tree.
    const std::optional<std::string>& NamespaceUri() const { return namespaceUri_; }
    void SetNamespaceUri(std::string uri) { namespaceUri_ = std::move(uri); }

    /// The namespace URI each prefix of the element's attributes stood for in
    /// the document it was read from (prefix to URI); empty for elements the
    /// program made. Copies keep them, so that the writer can give every
    /// attribute the same namespace wherever the element is moved.
    const std::map<std::string, std::string>& AttributeNamespaceUris() const
    {
        return attributeNamespaceUris_;
    }
    void SetAttributeNamespaceUri(const std::string& prefix, std::string uri)
    {
        attributeNamespaceUris_[prefix] = std::move(uri);
    }

    const std::string& Text() const { return text_; }
    std::string& Text() { return text_; }

    // Attributes, kept and written in ascending byte-wise order of name.

    const std::string& Attribute(const std::string& name) const;
    std::string& Attribute(const std::string& name);
    void SetAttribute(const std::string& name, const std::string& value);
    const std::map<std::string, std::string>& Attributes() const { return attributes_; }
    std::map<std::string, std::string>& Attributes() { return attributes_; }

    // Children, in document order. A label given to a lookup matches a
    // child's local name or its whole qualified label.

    size_t ChildCount() const { return children_.size(); }
    const ChildList& Children() const { return children_; }
    ChildList& Children() { return children_; }

    /// Index of the first child with this local name or qualified label; -1
    /// when there is none.
    int32_t IndexOfChild(const std::string& label) const;

    /// Throws std::out_of_range for an index at or past the end, and
    /// std::runtime_error for an empty child pointer.
    const DataSetElement& ChildAt(size_t index) const;
    DataSetElement& ChildAt(size_t index);

    /// ChildAt as the class T; a child of another class throws
    /// UnexpectedChildClass, naming the child and this element.
    template <typename T>
    const T& ChildAt(size_t index) const
    {
        const DataSetElement& child = ChildAt(index);
        const T* typed = dynamic_cast<const T*>(&child);
        if (!typed) throw UnexpectedChildClass{child.QualifiedLabel(), label_};
        return *typed;
    }
    template <typename T>
    T& ChildAt(size_t index)
    {
        return const_cast<T&>(std::as_const(*this).template ChildAt<T>(index));
    }

    /// The first child with this label as the class T; throws as ChildAt
    /// does, std::out_of_range for an absent label.
    template <typename T>
    const T& ChildByLabel(const std::string& label) const
    {
        // -1 becomes the largest index, out of range.
        return ChildAt<T>(static_cast<size_t>(IndexOfChild(label)));
    }

    /// The first child with this label as the class T; when absent, a copy of
    /// T's EmptyInstance() is appended first and returned.
    template <typename T>
    T& ChildByLabel(const std::string& label)
    {
        int32_t index = IndexOfChild(label);
        if (index < 0) {
            AddChild(EmptyInstance<T>());
            index = IndexOfChild(label);
            // An empty instance under another label still is the new child.
            if (index < 0) index = static_cast<int32_t>(children_.size() - 1);
        }
        return ChildAt<T>(static_cast<size_t>(index));
    }

    /// Text of the first child with this label; EmptyText() when absent.
    const std::string& ChildText(const std::string& label) const;
    /// Text of the first child with this label; a plain child (namespace
    /// NONE) is appended first when absent.
    std::string& ChildText(const std::string& label);
    /// Sets the text of the first child with this label, appending a plain
    /// child (namespace NONE) when absent. Nothing else of the child changes.
    void SetChildText(const std::string& label, const std::string& text);

    /// Appends a copy of the element, made as its static class T. The copy
    /// shares the element's children; adding twice gives two children.
    template <typename T>
    void AddChild(const T& element)
    {
        children_.push_back(std::make_shared<T>(element));
    }

    /// Removes every child equal to the element (operator==), keeping the
    /// order of the others.
    void RemoveChild(const DataSetElement& element);

    /// Same namespace, label, text and attributes, and the very same child
    /// objects in the same order. The class and the from-input-XML mark are
    /// not compared.
    bool operator==(const DataSetElement& other) const;

protected:
    /// The read form of a typed child accessor: the child as T, or T's
    /// EmptyInstance() when the child is absent or cannot be read as T.
    template <typename T>
    const T& ChildOrEmpty(const std::string& label) const
    {
        const int32_t index = IndexOfChild(label);
        if (index < 0) return EmptyInstance<T>();
        try {
            return ChildAt<T>(static_cast<size_t>(index));
        } catch (const std::exception&) {
            return EmptyInstance<T>();
        }
    }

    /// The setter of a typed child: copy-assigns the value onto the child of
    /// that label (appended first when absent), which keeps its position.
    template <typename T>
    void SetChild(const std::string& label, const T& value)
    {
        ChildByLabel<T>(label) = value;
    }

private:
    void StoreLabel(const std::string& label);

    SchemaNamespace namespace_;
    std::string label_;
    size_t prefixSize_ = 0;
    size_t localNameOffset_ = 0;
    size_t localNameSize_ = 0;
    bool fromInputXml_ = false;
    std::optional<std::string> namespaceUri_;
    std::map<std::string, std::string> attributeNamespaceUris_;
    std::string text_;
    std::map<std::string, std::string> attributes_;
    ChildList children_;
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
