#pragma once

#include "Content/Asset.h"
#include "Content/InstantiateParams.h"
#include "Json.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class GameObject;
class Template;

// Where an object of a template instance came from: its node in the template and the path of that
// node from the template's root ("" for the root). Keeps the template alive while the object has it.
struct TemplateOrigin {
    std::shared_ptr<const Template> tpl;
    const runtime::Json* node = nullptr;
    std::string nodePath;
    // The root of the instance the object's references were resolved in.
    std::weak_ptr<GameObject> treeRoot;
};

// Builds objects from a template node:
//
//   {
//     "name": "Main",                 default: the template's name (root) or "GameObject"
//     "active": true, "layer": 0, "tag": "Untagged",
//     "transform": {"type": "Transform" | "RectTransform",
//                   "position": [x, y, z], "rotation": [x, y, z, w] or "euler": [x, y, z],
//                   "scale": [x, y, z], "fields": {...}},
//     "components": [{"type": "<registered type>", "enabled": true, "fields": {...}}],
//     "children": [<node>, ...]
//   }
//
// Components are created through the TypeRegistry; those that implement ISerializableComponent
// get their "fields" (references as TemplateContext describes). Every type is checked before the
// first object is made, so an unknown type creates nothing. Main thread, with a Player.
class TemplateInstantiator {
public:
    struct Options {
        std::string sourcePath;   // names the template in errors
        std::string defaultName;  // the root's name when the node has none
        AssetResolver resolver;
        bool cloneSuffix = true;  // "Main" becomes "Main(Clone)", as the engine names instances
        // Set when the node belongs to a template: each object made remembers its node (TemplateOrigin).
        std::shared_ptr<const Template> tpl;
        // Copying one node of an instance: the node's path in the template, and the instance in which
        // references outside that node resolve (the copy's own references resolve inside the copy).
        std::string basePath;
        std::shared_ptr<GameObject> outerRoot;
    };

    TemplateInstantiator() = delete;

    static constexpr int kMaxDepth = 128;

    // The shape of a node tree, without looking at the type registry; an error text or nullopt.
    static std::optional<std::string> Validate(const runtime::Json& node);
    // The root of the new tree, or none with the error logged and stored in *error.
    static std::shared_ptr<GameObject> Instantiate(const runtime::Json& node, const Options& options,
                                                   const InstantiateParams& params, std::string* error = nullptr);
};

}  // namespace engine
