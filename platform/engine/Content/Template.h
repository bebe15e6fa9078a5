#pragma once

#include "Content/Asset.h"
#include "Content/InstantiateParams.h"
#include "Json.h"

#include <memory>
#include <string>

namespace engine {

class GameObject;
class InstantiateOperation;

// A template (object tree as JSON, see TemplateInstantiator for the format), loaded from a
// bundle or the resources folder. Instances are independent of it: unloading the template's
// bundle leaves them alive. Main thread, with a Player.
class Template final : public Asset {
    struct Key {};

public:
    Template(Key, std::string path, runtime::Json root, AssetResolver resolver);

    // None, with the reason in *error, when the tree's shape is wrong.
    static std::shared_ptr<Template> Create(std::string path, runtime::Json root, AssetResolver resolver,
                                            std::string* error = nullptr);

    const runtime::Json& root() const { return root_; }

    // The new instance's root ("<name>(Clone)"), or none with the error logged (and stored in
    // *error): a destroyed template, an unknown component type (named with the template), a field
    // a component refused.
    static std::shared_ptr<GameObject> Instantiate(const std::shared_ptr<Template>& tpl,
                                                   const InstantiateParams& params = {}, std::string* error = nullptr);
    static std::shared_ptr<GameObject> Instantiate(const std::shared_ptr<Template>& tpl,
                                                   const std::shared_ptr<Transform>& parent,
                                                   bool instantiateInWorldSpace = false);
    // A copy of an object that a template made (and of its children), under `parent` (none: a root
    // of the active scene), as the template describes it: what code changed on the original since
    // is not carried over; the copy is active when the original is. References to objects inside
    // the copied object point into the copy, others to the instance the original belongs to.
    // None, with an error logged, for an object made in code or a destroyed one.
    static std::shared_ptr<GameObject> Copy(const std::shared_ptr<GameObject>& original,
                                            const std::shared_ptr<Transform>& parent);
    // `count` instances made on a later frame (the main-thread step), with the same placement.
    static std::shared_ptr<InstantiateOperation> InstantiateAsync(const std::shared_ptr<Template>& tpl, int count = 1,
                                                                  InstantiateParams params = {});

private:
    runtime::Json root_;
    AssetResolver resolver_;
};

}  // namespace engine
