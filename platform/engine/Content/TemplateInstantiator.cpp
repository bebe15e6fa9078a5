/*
 * Turns a template node into a live object tree in stages: check the JSON's shape, check that its
 * component types are registered, create the objects, then read component fields. Fields wait in a
 * list until the whole tree stands, so a reference can reach an object that comes later in the
 * JSON. The root stays inactive until fields and placement are done. A std::exception thrown while
 * building destroys the partial tree and comes back as an error text.
 */
#include "Content/TemplateInstantiator.h"
#include "SceneRevision.h"

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "Content/TemplateContext.h"
#include "Debug.h"
#include "GameObject.h"
#include "JsonUtil.h"
#include "Transform.h"
#include "TypeRegistry.h"

#include <algorithm>
#include <cfloat>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

using runtime::Json;

// Both bounds are inclusive: 2 to 3 accepts [1, 2] and [1, 2, 3].
bool IsNumberArray(const Json& v, size_t minSize, size_t maxSize) {
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
    for (const auto& x : v)
        if (!x.is_number()) return false;
    return true;
}

// Depth-first, stopping at the first fault. The later passes index "type", "components" and array
// elements without testing their kind, so a key they rely on must be checked here. Absent optional
// keys pass, since the builder has defaults for them.
std::optional<std::string> CheckNode(const Json& node, const std::string& where, int depth) {
    // The root has depth 0, so depth 128 is accepted and 129 is refused before going further down,
    // which bounds the stack use of this and the later recursive passes.
    if (depth > TemplateInstantiator::kMaxDepth)
        return where + ": nested deeper than " + std::to_string(TemplateInstantiator::kMaxDepth);
    if (!node.is_object()) return where + ": not an object";
    if (node.contains("name") && !node["name"].is_string()) return where + ": \"name\" is not a string";
    if (node.contains("active") && !node["active"].is_boolean()) return where + ": \"active\" is not a boolean";
    if (node.contains("layer") && !node["layer"].is_number_integer()) return where + ": \"layer\" is not an integer";
    if (node.contains("tag") && !node["tag"].is_string()) return where + ": \"tag\" is not a string";
    if (node.contains("transform")) {
        const Json& t = node["transform"];
        if (!t.is_object()) return where + ": \"transform\" is not an object";
        if (t.contains("type") && t["type"] != "Transform" && t["type"] != "RectTransform")
            return where + ": unknown transform type " + t["type"].dump();
        if (t.contains("position") && !IsNumberArray(t["position"], 2, 3)) return where + ": bad \"position\"";
        if (t.contains("rotation") && !IsNumberArray(t["rotation"], 4, 4)) return where + ": bad \"rotation\"";
        if (t.contains("euler") && !IsNumberArray(t["euler"], 3, 3)) return where + ": bad \"euler\"";
        if (t.contains("scale") && !IsNumberArray(t["scale"], 2, 3)) return where + ": bad \"scale\"";
        if (t.contains("fields") && !t["fields"].is_object()) return where + ": transform \"fields\" is not an object";
    }
    if (node.contains("components")) {
        const Json& cs = node["components"];
        if (!cs.is_array()) return where + ": \"components\" is not an array";
        for (const Json& c : cs) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return where + ": component without a \"type\"";
            const std::string type = c["type"].get<std::string>();
            if (type == "Transform" || type == "RectTransform")
                return where + ": the transform is given by \"transform\"";
            if (c.contains("enabled") && !c["enabled"].is_boolean())
                return where + ": \"enabled\" of " + type + " is not a boolean";
            if (c.contains("fields") && !c["fields"].is_object())
                return where + ": \"fields\" of " + type + " is not an object";
        }
    }
    if (node.contains("children")) {
        const Json& ch = node["children"];
        if (!ch.is_array()) return where + ": \"children\" is not an array";
        for (size_t i = 0; i < ch.size(); ++i) {
            const std::string name = ch[i].is_object() ? runtime::GetString(ch[i], "name").value_or("GameObject") : "?";
            if (auto e = CheckNode(ch[i], where + "/" + name, depth + 1)) return e;
        }
    }
    return std::nullopt;
}

// The first component type the registry does not know, with where it is.
std::optional<std::string> FindUnknownType(const Json& node, const std::string& where) {
    if (node.contains("components")) {
        for (const Json& c : node["components"]) {
            const std::string type = c["type"].get<std::string>();
            if (!TypeRegistry::Contains(type)) return "unknown component type '" + type + "' on " + where;
        }
    }
    if (node.contains("children")) {
        for (const Json& child : node["children"]) {
            if (auto e = FindUnknownType(child, where + "/" + runtime::GetString(child, "name").value_or("GameObject")))
                return e;
        }
    }
    return std::nullopt;
}

// Doubles outside the float range would be undefined behaviour when narrowed.
float ToFloat(const Json& v) {
    const double d = v.get<double>();
    return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// A two-element array takes fill for z: [3, 4] gives (3, 4, 0) as a position and (3, 4, 1) as a
// scale.
Vector3 ToVector3(const Json& a, float fill) {
    return Vector3(ToFloat(a[0]), ToFloat(a[1]), a.size() > 2 ? ToFloat(a[2]) : fill);
}

// Field reading put off until the tree is complete. fields points into the node JSON and is null
// when the component gave none, so that JSON must outlive the builder.
struct PendingFields {
    std::shared_ptr<GameObject> object;
    std::shared_ptr<Component> component;
    std::string type;
    const Json* fields;
};

// Node must run before Fields, since it sets root_ and fills the pending list. Errors leave as
// exceptions; the caller then destroys root(), which also covers a half-built tree.
class Builder {
public:
    explicit Builder(const TemplateInstantiator::Options& o) : options_(o) {}

    std::shared_ptr<GameObject> Node(const Json& node, const std::shared_ptr<Transform>& parent, bool isRoot,
                                     const std::string& nodePath) {
        // An empty root name becomes "GameObject", then "GameObject(Clone)" with the suffix on; an
        // empty child name is kept.
        std::string name = runtime::GetString(node, "name").value_or(isRoot ? options_.defaultName : "GameObject");
        if (name.empty() && isRoot) name = "GameObject";
        if (isRoot && options_.cloneSuffix) name += "(Clone)";
        const Json* transform = node.contains("transform") ? &node["transform"] : nullptr;
        const bool rect = transform && transform->value("type", "Transform") == "RectTransform";
        auto go = GameObject::Create(std::move(name), parent, rect ? TransformKind::Rect : TransformKind::Plain);
        if (isRoot) {
            // Holding the root inactive keeps the whole tree from being active before its fields
            // are read; the node's own "active" value is applied at the end of Instantiate.
            go->SetActive(false);
            root_ = go;
        } else {
            go->SetActive(node.value("active", true));
        }
        go->setLayer(node.value("layer", 0));
        go->setTag(node.value("tag", std::string("Untagged")));
        if (options_.tpl) {
            auto origin = std::make_shared<TemplateOrigin>();
            origin->tpl = options_.tpl;
            // Keeps an address, not a copy, so with tpl set the node must lie in that template's
            // own JSON.
            origin->node = &node;
            origin->nodePath = nodePath;
            // root_ is already set by now, even for the root itself. A partial copy records the
            // surrounding instance, so copying it again resolves outside paths there.
            origin->treeRoot = options_.outerRoot ? options_.outerRoot : root_;
            go->setTemplateOrigin(std::move(origin));
        }
        if (transform) ApplyTransform(*go->transform(), *transform);
        if (node.contains("components")) {
            for (const Json& c : node["components"]) {
                const std::string type = c["type"].get<std::string>();
                auto component = go->AddComponent(type);
                if (!component)
                    throw std::runtime_error("could not add component '" + type + "' on " + go->transform()->GetPath());
                if (auto b = std::dynamic_pointer_cast<Behaviour>(component)) b->setEnabled(c.value("enabled", true));
                // Queued parent before child, with a transform's fields ahead of its object's
                // components; Fields reads them in that order.
                pending_.push_back({go, component, type, c.contains("fields") ? &c["fields"] : nullptr});
            }
        }
        if (node.contains("children"))
            for (const Json& child : node["children"]) {
                const std::string childName = runtime::GetString(child, "name").value_or("GameObject");
                // Paths grow without a leading slash: child "Panel" of the root is "Panel", and
                // its child "Button" is "Panel/Button".
                Node(child, go->transform(), false, nodePath.empty() ? childName : nodePath + "/" + childName);
            }
        return go;
    }

    void ApplyTransform(Transform& t, const Json& j) {
        if (j.contains("position")) t.setLocalPosition(ToVector3(j["position"], 0.0f));
        // "rotation" wins when both it and "euler" are present.
        if (j.contains("rotation")) {
            const Json& r = j["rotation"];
            t.setLocalRotation(Quaternion(ToFloat(r[0]), ToFloat(r[1]), ToFloat(r[2]), ToFloat(r[3])));
        } else if (j.contains("euler")) {
            t.setLocalEulerAngles(ToVector3(j["euler"], 0.0f));
        }
        if (j.contains("scale")) t.setLocalScale(ToVector3(j["scale"], 1.0f));
        if (j.contains("fields")) {
            auto self = std::static_pointer_cast<Component>(t.shared_from_this());
            pending_.push_back({t.gameObject(), self, "Transform", &j["fields"]});
        }
    }

    void Fields() {
        // Serializable components without "fields" still get a Deserialize call, with this empty
        // object.
        static const Json kEmpty = Json::object();
        TemplateContext context(options_.sourcePath, root_, options_.resolver);
        if (!options_.basePath.empty()) context.setCopyScope(options_.basePath, options_.outerRoot);
        for (const PendingFields& p : pending_) {
            auto* target = dynamic_cast<ISerializableComponent*>(p.component.get());
            if (!target) {
                if (p.fields && !p.fields->empty())
                    Debug::LogWarning(fmt::format("[Template] {} ({}): {} takes no fields", options_.sourcePath,
                                                  p.object->transform()->GetPath(), p.type));
                continue;
            }
            context.setObject(p.object);
            try {
                target->Deserialize(p.fields ? *p.fields : kEmpty, context);
                SceneRevision::Bump();
            } catch (const std::exception& e) {
                throw std::runtime_error("fields of " + p.type + " on " + p.object->transform()->GetPath() + ": " +
                                         e.what());
            }
        }
    }

    const std::shared_ptr<GameObject>& root() const { return root_; }

private:
    const TemplateInstantiator::Options& options_;
    std::shared_ptr<GameObject> root_;
    std::vector<PendingFields> pending_;
};

}  // namespace

std::optional<std::string> TemplateInstantiator::Validate(const Json& node) {
    return CheckNode(node, runtime::GetString(node, "name").value_or("(root)"), 0);
}

std::shared_ptr<GameObject> TemplateInstantiator::Instantiate(const Json& node, const Options& options,
                                                              const InstantiateParams& params, std::string* error) {
    auto fail = [&](const std::string& message) -> std::shared_ptr<GameObject> {
        const std::string text = "template " + options.sourcePath + ": " + message;
        Debug::LogError("[Template] " + text);
        if (error) *error = text;
        return nullptr;
    };
    // This entry is public, so the shape is checked even if the caller did so earlier;
    // FindUnknownType below indexes keys that depend on it.
    if (auto e = Validate(node)) return fail(*e);
    const std::string rootName = runtime::GetString(node, "name").value_or(options.defaultName);
    if (auto e = FindUnknownType(node, rootName)) return fail(*e);

    Builder builder(options);
    try {
        builder.Node(node, params.parent, true, options.basePath);
        builder.Fields();
    } catch (const std::exception& e) {
        // root() is null if creating the first object threw; otherwise destroying the root removes
        // the tree made so far.
        if (builder.root()) Object::DestroyImmediate(builder.root());
        return fail(e.what());
    }
    const auto& root = builder.root();
    Transform& t = *root->transform();
    if (params.instantiateInWorldSpace && params.parent) {
        // Local values are read back and reapplied as world values: (1, 0, 0) under an unrotated,
        // unscaled parent at (5, 0, 0) ends at world x 1 instead of 6.
        const Vector3 p = t.localPosition();
        const Quaternion q = t.localRotation();
        t.setPosition(p);
        t.setRotation(q);
    }
    // Explicit values come last and so override the template's, with or without world-space
    // placement.
    if (params.position) t.setPosition(*params.position);
    if (params.rotation) t.setRotation(*params.rotation);
    // Lets a caller reuse one string across calls and test it for emptiness, as
    // Template::InstantiateAsync does.
    if (error) error->clear();
    // Must stay last, so the tree becomes active with its fields read and its placement final.
    root->SetActive(node.value("active", true));
    return root;
}

}  // namespace engine
