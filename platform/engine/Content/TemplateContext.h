#pragma once

#include "Content/Asset.h"
#include "Json.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;

// What a component sees while it reads its fields during instantiation: the tree being built and
// the resolvers for references. References in fields are JSON objects:
//   {"$ref": "Panel/Button"}                          an object, by path from the template root
//                                                     ("" or "." is the root itself)
//   {"$ref": "Panel/Button", "component": "Button"}   a component of that object, by registered type
//   {"$asset": "Assets/Bundle/UI/Atlas/Common.spriteatlas"}   an asset, by path
// JSON null is "none". A reference that finds nothing gives none and a warning naming the
// template, the object and the reference. Main thread.
class TemplateContext {
public:
    TemplateContext(std::string templatePath, std::shared_ptr<GameObject> root, AssetResolver resolver);

    const std::string& templatePath() const { return templatePath_; }
    const std::shared_ptr<GameObject>& root() const { return root_; }
    // The object whose component is reading its fields.
    const std::shared_ptr<GameObject>& object() const { return object_; }

    std::shared_ptr<GameObject> ObjectRef(const runtime::Json& value);
    std::shared_ptr<Component> ComponentRef(const runtime::Json& value);
    template <class T>
    std::shared_ptr<T> ComponentRef(const runtime::Json& value) {
        auto c = ComponentRef(value);
        auto t = std::dynamic_pointer_cast<T>(c);
        if (c && !t) Warn("component reference is of another type: " + value.dump());
        return t;
    }
    std::shared_ptr<Asset> AssetRef(const runtime::Json& value);
    template <class T>
    std::shared_ptr<T> AssetRef(const runtime::Json& value) {
        auto a = AssetRef(value);
        auto t = std::dynamic_pointer_cast<T>(a);
        if (a && !t) Warn("asset reference is of another kind: " + value.dump());
        return t;
    }

    // Logs a warning about the current object's fields, naming template and object.
    void Warn(std::string_view message) const;

    // Instantiation internals.
    void setObject(std::shared_ptr<GameObject> object) { object_ = std::move(object); }
    // A copy of the node at `basePath`: paths inside it resolve in the copy, others in `outerRoot`.
    void setCopyScope(std::string basePath, std::shared_ptr<GameObject> outerRoot) {
        basePath_ = std::move(basePath);
        outerRoot_ = std::move(outerRoot);
    }

private:
    std::shared_ptr<GameObject> FindInTree(std::string_view path) const;

    std::string templatePath_;
    std::shared_ptr<GameObject> root_;
    std::shared_ptr<GameObject> object_;
    AssetResolver resolver_;
    std::string basePath_;
    std::shared_ptr<GameObject> outerRoot_;
};

}  // namespace engine
