#pragma once

#include "Behaviour.h"

namespace zantrel {

// The component of the "AssetManager" object on which the asset layer's routines run; the object
// is kept across scene loads. AssetManager::Instance creates it.
class AssetManagerHost final : public engine::Behaviour {
public:
    static constexpr const char* ObjectName = "AssetManager";
};

}  // namespace zantrel
