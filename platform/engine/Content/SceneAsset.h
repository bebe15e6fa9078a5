#pragma once

#include "Content/Asset.h"
#include "Json.h"

#include <memory>
#include <string>

namespace engine {

class Scene;

// A runtime scene stored in a scene bundle: {"roots": [<template node>, ...]}. Loading its bundle
// registers it with the SceneManager under its name, so SceneManager::LoadScene opens it.
class SceneAsset final : public Asset {
    struct Key {};

public:
    SceneAsset(Key, std::string path, runtime::Json roots, AssetResolver resolver);

    static std::shared_ptr<SceneAsset> Create(std::string path, const runtime::Json& scene, AssetResolver resolver,
                                              std::string* error = nullptr);

    const runtime::Json& roots() const { return roots_; }
    // Makes the root objects in the active scene (without "(Clone)"); false when one failed
    // (logged; the others stay).
    bool Build() const;

private:
    runtime::Json roots_;
    AssetResolver resolver_;
};

}  // namespace engine
