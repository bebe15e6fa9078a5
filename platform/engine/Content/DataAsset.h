#pragma once

#include "Content/Asset.h"
#include "Json.h"

#include <memory>
#include <string>

namespace engine {

// A JSON data asset: an object whose "type" member names its kind ("AssetManifest",
// "CompatibilityDLLManifest", "LODAssetManifest", ...). A kind registered with DataAssetTypes is
// made by its factory and reads its fields in OnLoad; any other kind loads as a plain DataAsset
// that keeps the JSON.
class DataAsset : public Asset {
public:
    DataAsset();
    ~DataAsset() override;

    const std::string& type() const { return type_; }
    // The whole object as loaded.
    const runtime::Json& data() const { return data_; }

    // Fills the asset from its JSON; throws (anything) when the fields do not fit, which fails the load.
    void Load(std::string path, const runtime::Json& data, const AssetResolver& resolver);

protected:
    // A typed asset reads its fields here; `resolver` finds assets referenced by path.
    virtual void OnLoad(const runtime::Json& data, const AssetResolver& resolver);
    // After OnLoad, as the engine enables a loaded asset (a manifest builds its lookups here).
    virtual void OnEnable() {}

private:
    std::string type_;
    runtime::Json data_;
};

}  // namespace engine
