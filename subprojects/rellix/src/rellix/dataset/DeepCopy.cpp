/*
 * Builds deep copies of dataset element trees. A table keyed by dynamic type maps each element
 * class to a copier that copy-constructs a node of that exact class. That node's children are
 * still the source's shared pointers. DeepenChildren then walks the copy and replaces each child
 * pointer by such a node, one level per step. DeepCopy combines the two steps, AddDeepCopy appends
 * the result to a parent, and DeepCopyAsBase copies a dataset as the generic dataset class and
 * then gives its resources a directory.
 */
#include "rellix/dataset/DeepCopy.h"

#include <functional>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "rellix/dataset/BioSamples.h"
#include "rellix/dataset/CollectionMetadata.h"
#include "rellix/dataset/Collections.h"
#include "rellix/dataset/DataEntityType.h"
#include "rellix/dataset/DataSetMetadata.h"
#include "rellix/dataset/ExternalResources.h"
#include "rellix/dataset/Filters.h"
#include "rellix/dataset/Provenance.h"
#include "rellix/dataset/ResourceIds.h"
#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

using Copier = std::function<std::shared_ptr<DataSetElement>(const DataSetElement&)>;

// Pairs the type's index with a copier that casts the element down to T and copy-constructs a new
// T. The cast is only reached through a lookup under the element's own dynamic type, so it never
// meets an element of another class.
template <typename T>
std::pair<const std::type_index, Copier> CopierOf()
{
    return {std::type_index{typeid(T)}, [](const DataSetElement& element) {
                return std::make_shared<T>(static_cast<const T&>(element));
            }};
}

// Copies of the node alone (children shared), by its dynamic class.
const std::unordered_map<std::type_index, Copier>& ShallowCopiers()
{
    // A function-local static, built once on the first call and only read afterwards. Lookup
    // matches exact dynamic types, so a class not listed here is not copied as its nearest listed
    // base; it fails in ShallowCopy instead.
    static const std::unordered_map<std::type_index, Copier> copiers{
        CopierOf<DataSetElement>(),
        CopierOf<BaseEntityType>(),
        CopierOf<DataEntityType>(),
        CopierOf<StrictEntityType>(),
        CopierOf<InputOutputDataType>(),
        CopierOf<IndexedDataType>(),
        CopierOf<Automation>(),
        CopierOf<AutomationParameter>(),
        CopierOf<AutomationParameters>(),
        CopierOf<BindingKit>(),
        CopierOf<BioSample>(),
        CopierOf<BioSamples>(),
        CopierOf<CollectionMetadata>(),
        CopierOf<Collections>(),
        CopierOf<ControlKit>(),
        CopierOf<DataSetMetadata>(),
        CopierOf<DNABarcode>(),
        CopierOf<DNABarcodes>(),
        CopierOf<ExtensionElement>(),
        CopierOf<Extensions>(),
        CopierOf<ExternalResource>(),
        CopierOf<ExternalResources>(),
        CopierOf<FileIndex>(),
        CopierOf<FileIndices>(),
        CopierOf<Filter>(),
        CopierOf<Filters>(),
        CopierOf<ParentTool>(),
        CopierOf<PPAConfig>(),
        CopierOf<Properties>(),
        CopierOf<Property>(),
        CopierOf<Provenance>(),
        CopierOf<SequencingKitPlate>(),
        CopierOf<TemplatePrepKit>(),
        CopierOf<SubDataSets>(),
        CopierOf<DataSetBase>(),
        CopierOf<AlignmentSet>(),
        CopierOf<BarcodeSet>(),
        CopierOf<ConsensusAlignmentSet>(),
        CopierOf<ConsensusReadSet>(),
        CopierOf<ContigSet>(),
        CopierOf<HdfSubreadSet>(),
        CopierOf<ReferenceSet>(),
        CopierOf<SubreadSet>(),
        CopierOf<TranscriptSet>(),
        CopierOf<TranscriptAlignmentSet>(),
    };
    return copiers;
}

std::shared_ptr<DataSetElement> ShallowCopy(const DataSetElement& element)
{
    const auto& copiers = ShallowCopiers();
    // typeid of a reference to a polymorphic class names the most derived class, so a Filter
    // reached as DataSetElement& finds the Filter entry.
    const auto found = copiers.find(std::type_index{typeid(element)});
    if (found == copiers.end())
        throw std::logic_error{"[rellix] dataset element ERROR: cannot copy element of class " +
                               std::string{typeid(element).name()}};
    return found->second(element);
}

}  // namespace

std::shared_ptr<DataSetElement> DeepCopy(const DataSetElement& element)
{
    // The shallow copy still points at the source's children. DeepenChildren replaces them before
    // the copy is returned, so nothing in the returned tree is reached through the source.
    std::shared_ptr<DataSetElement> copy = ShallowCopy(element);
    DeepenChildren(*copy);
    return copy;
}

void AddDeepCopy(DataSetElement& parent, const DataSetElement& element)
{
    parent.Children().push_back(DeepCopy(element));
}

void DeepenChildren(DataSetElement& element)
{
    // A work list rather than recursion, so that any depth is copied: each
    // copy still shares its source's children until its turn comes.
    std::vector<DataSetElement*> pending{&element};
    while (!pending.empty()) {
        DataSetElement& next = *pending.back();
        pending.pop_back();
        // Each child is taken by reference, so assigning to it replaces the pointer inside the
        // copy's own list. The new node's own children are still shared at this point; they are
        // replaced when that node is popped.
        for (auto& child : next.Children()) {
            // Empty child pointers are left empty and are never dereferenced.
            if (!child) continue;
            // A class missing from the table throws here, and children replaced before the throw
            // stay replaced.
            child = ShallowCopy(*child);
            pending.push_back(child.get());
        }
    }
}

std::shared_ptr<DataSetBase> DeepCopyAsBase(const DataSetBase& dataset)
{
    // Copy-constructs the generic class, so the result is a DataSetBase whatever class the source
    // was.
    auto copy = std::make_shared<DataSetBase>(dataset);
    DeepenChildren(*copy);
    // Done after deepening, so directories are set on the copy's own resources and not the
    // source's.
    EnterResources(*copy, copy->Path());
    return copy;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
