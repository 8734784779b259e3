#pragma once

#include <string>

namespace Nuvora {
namespace BAM {

/// The XML form of one schema namespace: its prefix (without ':', possibly
/// empty) and its URI (empty only for SchemaNamespace::NONE).
class NamespaceEntry {
public:
    NamespaceEntry(std::string prefix, std::string uri)
        : prefix_{std::move(prefix)}, uri_{std::move(uri)}
    {
    }

    const std::string& Prefix() const { return prefix_; }
    const std::string& Uri() const { return uri_; }

private:
    std::string prefix_;
    std::string uri_;
};

}  // namespace BAM
}  // namespace Nuvora
