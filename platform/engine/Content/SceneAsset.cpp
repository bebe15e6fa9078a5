/*
 * Keeps a scene's root nodes as JSON and makes their objects when asked. Create checks every root
 * before an asset exists; Build then passes each one to TemplateInstantiator and goes on past a
 * failed root.
 */
#include "Content/SceneAsset.h"

#include "Content/TemplateInstantiator.h"
#include "Debug.h"

namespace engine {

SceneAsset::SceneAsset(Key, std::string path, runtime::Json roots, AssetResolver resolver)
    : Asset(std::move(path)), roots_(std::move(roots)), resolver_(std::move(resolver)) {}

std::shared_ptr<SceneAsset> SceneAsset::Create(std::string path, const runtime::Json& scene, AssetResolver resolver,
                                               std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<SceneAsset> {
        if (error) *error = "scene " + path + ": " + why;
        return nullptr;
    };
    if (!scene.is_object() || !scene.contains("roots") || !scene["roots"].is_array()) return fail("no \"roots\" array");
    // An empty array passes; Build then makes nothing and returns true.
    for (const auto& root : scene["roots"])
        if (auto e = TemplateInstantiator::Validate(root)) return fail(*e);
    return std::make_shared<SceneAsset>(Key{}, std::move(path), scene["roots"], std::move(resolver));
}

bool SceneAsset::Build() const {
    bool ok = true;
    for (const auto& root : roots_) {
        // tpl stays unset, so the objects get no TemplateOrigin here and Template::Copy refuses
        // them.
        TemplateInstantiator::Options options;
        options.sourcePath = path();
        options.defaultName = "GameObject";
        options.resolver = resolver_;
        options.cloneSuffix = false;
        if (!TemplateInstantiator::Instantiate(root, options, {})) ok = false;
    }
    return ok;
}

}  // namespace engine
