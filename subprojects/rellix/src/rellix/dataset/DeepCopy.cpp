#include "rellix/dataset/DeepCopy.h"

#include <functional>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "rellix/dataset/BioSamples.h"
#include "rellix/dataset/CollectionMetadata.h"
#include "rellix/dataset/Collections.h"
#include "rellix/dataset/DataEntityType.h"
#include "rellix/dataset/DataSetMetadata.h"
#include "rellix/dataset/ExternalResources.h"
#include "rellix/dataset/Filters.h"
#include "rellix/dataset/Provenance.h"
#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

using ShallowCopy = std::function<std::shared_ptr<DataSetElement>(const DataSetElement&)>;

template <typename T>
std::pair<const std::type_index, ShallowCopy> CopierOf()
{
    return {std::type_index{typeid(T)}, [](const DataSetElement& element) {
                return std::make_shared<T>(static_cast<const T&>(element));
            }};
}

// Copies of the node alone (children shared), by its dynamic class.
const std::unordered_map<std::type_index, ShallowCopy>& ShallowCopiers()
{
    static const std::unordered_map<std::type_index, ShallowCopy> copiers{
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

}  // namespace

std::shared_ptr<DataSetElement> DeepCopy(const DataSetElement& element)
{
    const auto& copiers = ShallowCopiers();
    const auto found = copiers.find(std::type_index{typeid(element)});
    if (found == copiers.end())
        throw std::logic_error{"[rellix] dataset element ERROR: cannot copy element of class " +
                               std::string{typeid(element).name()}};
    std::shared_ptr<DataSetElement> copy = found->second(element);
    DeepenChildren(*copy);
    return copy;
}

void AddDeepCopy(DataSetElement& parent, const DataSetElement& element)
{
    parent.Children().push_back(DeepCopy(element));
}

void DeepenChildren(DataSetElement& element)
{
    for (auto& child : element.Children())
        if (child) child = DeepCopy(*child);
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
