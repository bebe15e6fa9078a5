// JSON templates: their shape checked, then instantiated and destroyed.
#include "FuzzSupport.h"

#include "Content/Template.h"
#include "GameObject.h"
#include "JsonUtil.h"
#include "Object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    auto json = runtime::ParseJson(fuzz::Text(data, size));
    if (!json) return 0;
    std::string error;
    auto tpl = engine::Template::Create("Assets/Fuzz.prefab", std::move(*json), nullptr, &error);
    if (!tpl) return 0;
    if (auto instance = engine::Template::Instantiate(tpl)) engine::Object::DestroyImmediate(instance);
    return 0;
}
