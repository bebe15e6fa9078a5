#pragma once

#include "Behaviour.h"
#include "Routine.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

namespace zantrel {

// Keeps instances of object templates (effects, projectiles, addressed by full asset url) for
// reuse. GetInstance hands out the earliest returned parked instance or instantiates the template;
// ReturnInstance deactivates and parks it under the pool object. Parked instances older than their
// url's idle life (60 s unless set; 0 or less: never) are destroyed by a sweep every 2 s of game
// time. The pool lives on the object "[TemplatePoolManager]", kept across scene loads, made by
// CreateInstance. callBack gets the instance (active, under parent or the pool, local placement
// reset) or nothing, exactly once: inside the call for a parked instance, else on a later frame;
// not at all without a pool or for a template that arrives after the pool was initialised again.
// A callback that throws is logged and not called again. Main thread only.
class TemplatePoolManager final : public engine::Behaviour {
public:
    using InstanceCallback = std::function<void(std::shared_ptr<engine::GameObject>)>;

    struct PooledInstance {
        std::shared_ptr<engine::GameObject> sceneObj;
        double playTime = 0.0;  // real seconds since start when it was given back
    };
    struct PoolData {
        std::deque<PooledInstance> instances;  // earliest returned first
        int32_t count = 0;                     // made by the pool and not expired (handed out included)
        float InactiveTime = 0.0f;
    };

    static constexpr const char* ObjectName = "[TemplatePoolManager]";
    static constexpr float maxInactiveTime = 60.0f;

    static std::shared_ptr<TemplatePoolManager> Instance();
    static void CreateInstance();
    // Destroys the parked instances and forgets every entry (warning for instances still out).
    static void Dispose();
    static void SetUseInstantiateAsync(bool use);
    static bool useInstantiateAsync();
    static void OnGetInstance(std::string_view assetUrl, std::shared_ptr<engine::Transform> parent,
                              InstanceCallback callBack);
    static void OnReturnInstance(std::string_view assetUrl, std::shared_ptr<engine::GameObject> obj);
    static void OnSetInactiveTime(std::string_view assetUrl, float time);
    // Forgets the pool and restores the static settings (tests).
    static void ResetForTests();

    void Init();
    void GetInstance(std::string_view assetUrl, std::shared_ptr<engine::Transform> parent, InstanceCallback callBack);
    // Giving back an instance of a url the pool does not know destroys it (warning); one that is
    // parked already stays parked once (warning).
    void ReturnInstance(std::string_view assetUrl, std::shared_ptr<engine::GameObject> obj);
    void SetInactiveTime(std::string_view assetUrl, float time);
    // Instantiates template (asynchronously when so set) into *result and attaches it to parent
    // keeping its local placement. Await it from a routine of this behaviour.
    engine::Routine InstantiateAsyncWithTask(std::shared_ptr<engine::Template> tpl,
                                             std::shared_ptr<engine::Transform> parent,
                                             std::shared_ptr<engine::GameObject>* result);

    int InitIndex() const { return initIndex_; }
    // The entry of a url, or none.
    const PoolData* Find(std::string_view assetUrl) const;
    const std::shared_ptr<engine::Transform>& poolRootTransform() const { return poolRootTransform_; }

protected:
    void Update() override;

private:
    void DisposeInternal();
    engine::Routine InstantiateAndHandOut(std::string url, std::shared_ptr<engine::Template> tpl,
                                          std::shared_ptr<engine::Transform> parent, std::shared_ptr<PoolData> entry,
                                          InstanceCallback callBack);
    void ReturnSceneObj(const std::shared_ptr<engine::GameObject>& obj,
                        const std::shared_ptr<engine::Transform>& parent, const InstanceCallback& callBack,
                        std::string_view url);
    bool IsParked(const engine::GameObject* obj) const;

    std::map<std::string, std::shared_ptr<PoolData>, std::less<>> templatePool_;
    std::shared_ptr<engine::Transform> poolRootTransform_;
    float cleanupInterval_ = 1.0f;
    int initIndex_ = 0;
};

}  // namespace zantrel
