/*
 * Resolves the references that components meet while reading their fields, against the tree being
 * built. ComponentRef relies on ObjectRef, and ObjectRef on FindInTree; a failure is warned about
 * once, where it is noticed. When part of an instance is copied, basePath_ and outerRoot_ split
 * the paths between the copy and the instance around it.
 */
#include "Content/TemplateContext.h"

#include "Debug.h"
#include "GameObject.h"
#include "JsonUtil.h"
#include "Transform.h"

namespace engine {

TemplateContext::TemplateContext(std::string templatePath, std::shared_ptr<GameObject> root, AssetResolver resolver)
    : templatePath_(std::move(templatePath)), root_(std::move(root)), resolver_(std::move(resolver)) {}

void TemplateContext::Warn(std::string_view message) const {
    const std::string where = object_ ? object_->transform()->GetPath() : std::string("?");
    Debug::LogWarning(fmt::format("[Template] {} ({}): {}", templatePath_, where, message));
}

std::shared_ptr<GameObject> TemplateContext::FindInTree(std::string_view path) const {
    if (!root_) return nullptr;
    if (path == ".") path = "";
    if (!basePath_.empty()) {
        if (path == basePath_) return root_;
        // With basePath_ "Panel", the path "Panel/Button" becomes "Button" and is searched in the
        // copy. The slash test sends "Panel2" to the outer instance instead of cutting it wrongly.
        if (path.size() > basePath_.size() && path.starts_with(basePath_) && path[basePath_.size()] == '/') {
            path.remove_prefix(basePath_.size() + 1);
        } else {
            // Without a living outer instance, outside paths resolve to none rather than to
            // something in the copy.
            if (!outerRoot_ || !IsAlive(outerRoot_)) return nullptr;
            if (path.empty()) return outerRoot_;
            auto t = outerRoot_->transform()->Find(path);
            return t ? t->gameObject() : nullptr;
        }
    }
    if (path.empty()) return root_;
    auto t = root_->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

std::shared_ptr<GameObject> TemplateContext::ObjectRef(const runtime::Json& value) {
    if (value.is_null()) return nullptr;
    auto path = runtime::GetString(value, "$ref");
    if (!path) {
        Warn("not an object reference: " + value.dump());
        return nullptr;
    }
    auto found = FindInTree(*path);
    if (!found) Warn("no object at \"" + *path + "\"");
    return found;
}

std::shared_ptr<Component> TemplateContext::ComponentRef(const runtime::Json& value) {
    if (value.is_null()) return nullptr;
    auto type = runtime::GetString(value, "component");
    if (!type) {
        Warn("component reference without \"component\": " + value.dump());
        return nullptr;
    }
    auto object = ObjectRef(value);
    // ObjectRef has already warned by this point, as value is not null.
    if (!object) return nullptr;
    // The transform is fetched directly instead of being looked up by type name, so "Transform"
    // also reaches a RectTransform.
    auto c =
        *type == "Transform" ? std::static_pointer_cast<Component>(object->transform()) : object->GetComponent(*type);
    if (!c) Warn("no " + *type + " on \"" + runtime::GetString(value, "$ref").value_or("") + "\"");
    return c;
}

std::shared_ptr<Asset> TemplateContext::AssetRef(const runtime::Json& value) {
    if (value.is_null()) return nullptr;
    auto path = runtime::GetString(value, "$asset");
    if (!path) {
        Warn("not an asset reference: " + value.dump());
        return nullptr;
    }
    auto asset = resolver_ ? resolver_(*path) : nullptr;
    if (!IsAlive(asset)) {
        Warn("asset not found: " + *path);
        return nullptr;
    }
    return asset;
}

}  // namespace engine
