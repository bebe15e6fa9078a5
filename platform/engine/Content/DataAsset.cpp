#include "Content/DataAsset.h"

#include "JsonUtil.h"

#include <stdexcept>

namespace engine {

// Named once loaded: the path is known only then.
DataAsset::DataAsset() : Asset(std::string()) {}

DataAsset::~DataAsset() = default;

void DataAsset::Load(std::string path, const runtime::Json& data, const AssetResolver& resolver) {
    auto type = runtime::GetString(data, "type");
    if (!type) throw std::invalid_argument("data asset without a \"type\"");
    setPath(std::move(path));  // before OnLoad, so that its errors can name the asset
    type_ = *type;
    data_ = data;
    OnLoad(data, resolver);
    OnEnable();
}

void DataAsset::OnLoad(const runtime::Json&, const AssetResolver&) {}

}  // namespace engine
