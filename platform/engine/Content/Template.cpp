/*
 * Makes object trees from a stored JSON tree whose shape is checked before the asset exists.
 * Instantiating and copying both fill in Options and leave the building to TemplateInstantiator;
 * copying finds its node through the TemplateOrigin that an earlier build left on the object. The
 * asynchronous form posts a loop of ordinary calls to the main thread and hands the outcome to an
 * InstantiateOperation.
 */
#include "Content/Template.h"

#include "Content/InstantiateOperation.h"
#include "Content/TemplateInstantiator.h"
#include "Debug.h"
#include "GameObject.h"
#include "MainThread.h"

namespace engine {

Template::Template(Key, std::string path, runtime::Json root, AssetResolver resolver)
    : Asset(std::move(path)), root_(std::move(root)), resolver_(std::move(resolver)) {}

std::shared_ptr<Template> Template::Create(std::string path, runtime::Json root, AssetResolver resolver,
                                           std::string* error) {
    if (auto e = TemplateInstantiator::Validate(root)) {
        if (error) *error = "template " + path + ": " + *e;
        return nullptr;
    }
    return std::make_shared<Template>(Key{}, std::move(path), std::move(root), std::move(resolver));
}

std::shared_ptr<GameObject> Template::Instantiate(const std::shared_ptr<Template>& tpl, const InstantiateParams& params,
                                                  std::string* error) {
    // A null pointer and an unloaded template both end here; the pointer test in the message keeps
    // path() from being called on null.
    if (!IsAlive(tpl)) {
        const std::string text = tpl ? "template " + tpl->path() + " was unloaded" : "no template to instantiate";
        Debug::LogError("[Template] " + text);
        if (error) *error = text;
        return nullptr;
    }
    TemplateInstantiator::Options options;
    options.sourcePath = tpl->path();
    options.defaultName = tpl->name();
    options.resolver = tpl->resolver_;
    // With tpl set, the builder records an origin on each object, which Copy needs later.
    options.tpl = tpl;
    return TemplateInstantiator::Instantiate(tpl->root_, options, params, error);
}

std::shared_ptr<GameObject> Template::Copy(const std::shared_ptr<GameObject>& original,
                                           const std::shared_ptr<Transform>& parent) {
    if (!IsAlive(original)) {
        Debug::LogError("[Template] no object to copy");
        return nullptr;
    }
    const auto& origin = original->templateOrigin();
    // node points into the template's JSON, which stays valid because the origin also holds the
    // template.
    if (!origin || !origin->tpl || !origin->node) {
        Debug::LogError("[Template] " + original->name() + " was not made from a template and cannot be copied");
        return nullptr;
    }
    TemplateInstantiator::Options options;
    options.sourcePath = origin->tpl->path();
    options.defaultName = "GameObject";
    options.resolver = origin->tpl->resolver_;
    options.tpl = origin->tpl;
    // For an original at "Panel/Button", this starts the copy's node paths there, so the copy can
    // itself be copied and its inner references can be told apart from outside ones.
    options.basePath = origin->nodePath;
    options.outerRoot = origin->treeRoot.lock();
    // The root of a whole instance copies as a new instance.
    if (options.basePath.empty()) options.outerRoot.reset();
    InstantiateParams params;
    params.parent = parent;
    auto copy = TemplateInstantiator::Instantiate(*origin->node, options, params);
    // The build sets the active flag from the template, so the original's present flag is applied
    // afterwards.
    if (copy) copy->SetActive(original->activeSelf());
    return copy;
}

std::shared_ptr<GameObject> Template::Instantiate(const std::shared_ptr<Template>& tpl,
                                                  const std::shared_ptr<Transform>& parent,
                                                  bool instantiateInWorldSpace) {
    InstantiateParams params;
    params.parent = parent;
    params.instantiateInWorldSpace = instantiateInWorldSpace;
    return Instantiate(tpl, params);
}

std::shared_ptr<InstantiateOperation> Template::InstantiateAsync(const std::shared_ptr<Template>& tpl, int count,
                                                                 InstantiateParams params) {
    auto op = std::make_shared<InstantiateOperation>();
    MainThread::Post([op, tpl, count, params = std::move(params)] {
        std::vector<std::shared_ptr<GameObject>> out;
        std::string error;
        // A parent destroyed while we waited means the instances have nowhere to go.
        if (params.parent && !IsAlive(params.parent)) {
            error = "the parent was destroyed before the instances were made";
            Debug::LogError("[Template] " + error);
        } else {
            // A count of zero or less skips the loop and finishes with an empty list and no error.
            for (int i = 0; i < count; ++i) {
                auto go = Instantiate(tpl, params, &error);
                if (!go) break;
                out.push_back(std::move(go));
            }
            // All or nothing: if the third of five fails, the first two are destroyed and the list
            // is empty.
            if (!error.empty()) {
                for (auto& go : out) Object::DestroyImmediate(go);
                out.clear();
            }
        }
        op->Finish(std::move(out), std::move(error));
    });
    return op;
}

}  // namespace engine
