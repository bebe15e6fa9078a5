#include "Content/Asset.h"

#include "Content/AssetPath.h"

namespace engine {

Asset::Asset(std::string path) : Object(std::string(AssetPath::Stem(path))), path_(std::move(path)) {}

Asset::~Asset() = default;

void Asset::setPath(std::string path) {
    setName(std::string(AssetPath::Stem(path)));
    path_ = std::move(path);
}

}  // namespace engine
