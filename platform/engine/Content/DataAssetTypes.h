#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class DataAsset;

// Data-asset kinds by the name in their "type" member. Code that defines a kind registers it
// before loading (a module registers at load and unregisters before unload). Thread-safe.
class DataAssetTypes {
public:
    using Factory = std::function<std::shared_ptr<DataAsset>()>;

    DataAssetTypes() = delete;

    // Replaces an earlier registration of the name.
    static void Register(std::string type, Factory factory);
    template <class T>
    static void Register(std::string type) {
        static_assert(std::is_base_of_v<DataAsset, T> && std::is_default_constructible_v<T>);
        Register(std::move(type), [] { return std::shared_ptr<DataAsset>(std::make_shared<T>()); });
    }
    static bool Unregister(std::string_view type);
    static bool Contains(std::string_view type);
    // A new asset of the registered kind, or a plain DataAsset for an unknown one. A factory that
    // throws or returns none is logged and gives the plain DataAsset too.
    static std::shared_ptr<DataAsset> Create(std::string_view type);
    static std::vector<std::string> Names();  // sorted
    static void Clear();                      // tests
};

}  // namespace engine
