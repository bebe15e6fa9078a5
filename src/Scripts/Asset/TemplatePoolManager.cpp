#include "Scripts/Asset/TemplatePoolManager.h"
#include "Format.h"

#include "Scripts/Asset/AssetManager.h"

#include "Content/InstantiateOperation.h"
#include "Content/Template.h"
#include "Debug.h"
#include "GameObject.h"
#include "Time.h"
#include "Transform.h"

#include <fmt/format.h>

#include <algorithm>

namespace zantrel {
namespace {

struct Statics {
    std::weak_ptr<TemplatePoolManager> instance;
    bool useInstantiateAsync = true;
};

Statics& St() {
    static Statics statics;
    return statics;
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

void LogError(std::string_view what, std::string_view url, const std::exception_ptr& error) {
    engine::Debug::LogError(
        fmt::format("[TemplatePoolManager] {} 出错: {}, Exception: {}", what, url, engine::Debug::Describe(error)));
}

}  // namespace

// --- static entries --------------------------------------------------------------------------

std::shared_ptr<TemplatePoolManager> TemplatePoolManager::Instance() {
    auto pool = St().instance.lock();
    return engine::IsAlive(pool) ? pool : nullptr;
}

void TemplatePoolManager::CreateInstance() {
    if (Instance()) return;
    auto go = engine::GameObject::Create(ObjectName);
    engine::Object::DontDestroyOnLoad(go);
    auto pool = go->AddComponent<TemplatePoolManager>();
    St().instance = pool;
    pool->Init();
}

void TemplatePoolManager::Dispose() {
    if (auto pool = Instance()) pool->DisposeInternal();
}

void TemplatePoolManager::SetUseInstantiateAsync(bool use) { St().useInstantiateAsync = use; }
bool TemplatePoolManager::useInstantiateAsync() { return St().useInstantiateAsync; }

void TemplatePoolManager::OnGetInstance(std::string_view assetUrl, std::shared_ptr<engine::Transform> parent,
                                        InstanceCallback callBack) {
    auto pool = Instance();
    if (!pool) return;
    try {
        pool->GetInstance(assetUrl, std::move(parent), std::move(callBack));
    } catch (...) {
        LogError("GetInstance", assetUrl, std::current_exception());
    }
}

void TemplatePoolManager::OnReturnInstance(std::string_view assetUrl, std::shared_ptr<engine::GameObject> obj) {
    auto pool = Instance();
    if (!pool) return;
    try {
        pool->ReturnInstance(assetUrl, std::move(obj));
    } catch (...) {
        LogError("ReturnInstance", assetUrl, std::current_exception());
    }
}

void TemplatePoolManager::OnSetInactiveTime(std::string_view assetUrl, float time) {
    if (auto pool = Instance()) pool->SetInactiveTime(assetUrl, time);
}

void TemplatePoolManager::ResetForTests() { St() = Statics{}; }

// --- the pool --------------------------------------------------------------------------------

void TemplatePoolManager::Init() {
    ++initIndex_;
    poolRootTransform_ = transform();
}

const TemplatePoolManager::PoolData* TemplatePoolManager::Find(std::string_view assetUrl) const {
    auto it = templatePool_.find(assetUrl);
    return it == templatePool_.end() ? nullptr : it->second.get();
}

void TemplatePoolManager::GetInstance(std::string_view assetUrl, std::shared_ptr<engine::Transform> parent,
                                      InstanceCallback callBack) {
    if (assetUrl.empty()) {
        engine::Debug::LogError("[TemplatePoolManager] GetInstance 资源地址为空");
        ReturnSceneObj(nullptr, nullptr, callBack, assetUrl);
        return;
    }
    const std::string url(assetUrl);
    auto& slot = templatePool_[url];
    if (!slot) {
        slot = std::make_shared<PoolData>();
        slot->InactiveTime = maxInactiveTime;
    }
    std::shared_ptr<PoolData> entry = slot;
    if (!entry->instances.empty()) {
        auto obj = std::move(entry->instances.front().sceneObj);
        entry->instances.pop_front();
        ReturnSceneObj(obj, parent, callBack, url);
        return;
    }
    const int generation = initIndex_;
    std::weak_ptr<TemplatePoolManager> weak = std::static_pointer_cast<TemplatePoolManager>(shared_from_this());
    AssetManager::LoadTemplateForFullUrl(url, [weak, url, generation, entry, parent = std::move(parent),
                                               callBack = std::move(callBack)](std::shared_ptr<engine::Template> tpl) {
        auto pool = weak.lock();
        if (!engine::IsAlive(pool) || pool->initIndex_ != generation) return;
        if (!tpl) {
            engine::Debug::LogWarning("[TemplatePoolManager] 模板加载失败: " + url);
            pool->ReturnSceneObj(nullptr, nullptr, callBack, url);
            return;
        }
        pool->StartRoutine(pool->InstantiateAndHandOut(url, std::move(tpl), parent, entry, callBack));
    });
}

engine::Routine TemplatePoolManager::InstantiateAndHandOut(std::string url, std::shared_ptr<engine::Template> tpl,
                                                           std::shared_ptr<engine::Transform> parent,
                                                           std::shared_ptr<PoolData> entry, InstanceCallback callBack) {
    std::shared_ptr<engine::GameObject> instance;
    bool failed = false;
    try {
        co_await InstantiateAsyncWithTask(tpl, parent, &instance);
    } catch (...) {
        LogError("InstantiateAsyncWithTask", url, std::current_exception());
        failed = true;
    }
    if (!failed && !engine::IsAlive(instance)) engine::Debug::LogError("[TemplatePoolManager] 实例化结果为空: " + url);
    if (failed || !engine::IsAlive(instance)) {
        ReturnSceneObj(nullptr, nullptr, callBack, url);
        co_return;
    }
    ++entry->count;
    ReturnSceneObj(instance, parent, callBack, url);
}

engine::Routine TemplatePoolManager::InstantiateAsyncWithTask(std::shared_ptr<engine::Template> tpl,
                                                              std::shared_ptr<engine::Transform> parent,
                                                              std::shared_ptr<engine::GameObject>* result) {
    std::shared_ptr<engine::GameObject> instance;
    bool attach = true;
    if (!useInstantiateAsync()) {
        instance = engine::Template::Instantiate(tpl);
    } else {
        auto op = engine::Template::InstantiateAsync(tpl);
        co_await op;
        if (!op->result().empty()) {
            instance = op->result().front();
        } else {
            instance = engine::Template::Instantiate(tpl);
            attach = false;
        }
    }
    if (attach && engine::IsAlive(instance) && engine::IsAlive(parent)) instance->transform()->SetParent(parent, false);
    if (result) *result = std::move(instance);
}

void TemplatePoolManager::ReturnSceneObj(const std::shared_ptr<engine::GameObject>& obj,
                                         const std::shared_ptr<engine::Transform>& parent,
                                         const InstanceCallback& callBack, std::string_view url) {
    std::shared_ptr<engine::GameObject> result;
    if (engine::IsAlive(obj) && engine::IsAlive(poolRootTransform_)) {
        obj->SetActive(true);
        const auto& target = engine::IsAlive(parent) ? parent : poolRootTransform_;
        const auto& t = obj->transform();
        t->SetParent(target, false);
        t->setLocalPosition(engine::Vector3::zero());
        t->setLocalRotation(engine::Quaternion::identity());
        t->setLocalScale(engine::Vector3::one());
        result = obj;
    }
    if (!callBack) return;
    // Called once, outside any retry: a throwing callback is only logged.
    try {
        callBack(std::move(result));
    } catch (...) {
        LogError("callBack", url, std::current_exception());
    }
}

bool TemplatePoolManager::IsParked(const engine::GameObject* obj) const {
    for (const auto& [url, entry] : templatePool_)
        for (const auto& parked : entry->instances)
            if (parked.sceneObj.get() == obj) return true;
    return false;
}

void TemplatePoolManager::ReturnInstance(std::string_view assetUrl, std::shared_ptr<engine::GameObject> obj) {
    if (assetUrl.empty()) {
        engine::Debug::LogError("[TemplatePoolManager] ReturnInstance 资源地址为空");
        return;
    }
    if (!engine::IsAlive(obj)) return;
    auto it = templatePool_.find(assetUrl);
    if (it == templatePool_.end() || !engine::IsAlive(poolRootTransform_)) {
        engine::Debug::LogWarning("[TemplatePoolManager] 资源未在池中注册: " + std::string(assetUrl));
        engine::Object::Destroy(obj);
        return;
    }
    if (IsParked(obj.get())) {
        engine::Debug::LogWarning("[TemplatePoolManager] 重复回收: " + std::string(assetUrl));
        return;
    }
    obj->SetActive(false);
    obj->transform()->SetParent(poolRootTransform_, true);
    it->second->instances.push_back({std::move(obj), Now()});
}

void TemplatePoolManager::SetInactiveTime(std::string_view assetUrl, float time) {
    if (auto it = templatePool_.find(assetUrl); it != templatePool_.end()) it->second->InactiveTime = time;
}

void TemplatePoolManager::Update() {
    if (cleanupInterval_ > 0.0f) {
        cleanupInterval_ -= engine::Time::deltaTime();
        return;
    }
    cleanupInterval_ = 2.0f;
    const double now = Now();
    for (auto& [url, entry] : templatePool_) {
        if (entry->InactiveTime <= 0.0f) continue;
        auto& list = entry->instances;
        for (size_t i = list.size(); i-- > 0;) {
            if (now - list[i].playTime <= entry->InactiveTime) continue;
            if (engine::IsAlive(list[i].sceneObj)) engine::Object::Destroy(list[i].sceneObj);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            --entry->count;
        }
    }
}

void TemplatePoolManager::DisposeInternal() {
    engine::Debug::Log("[TemplatePoolManager] Dispose");
    for (auto& [url, entry] : templatePool_) {
        if (entry->count != static_cast<int32_t>(entry->instances.size()))
            engine::Debug::LogWarning(runtime::Format("预制没有全部回收 '{0}' count {1} != poolCount {2}", url,
                                                      entry->count, entry->instances.size()));
        for (auto& parked : entry->instances)
            if (engine::IsAlive(parked.sceneObj)) engine::Object::Destroy(parked.sceneObj);
        entry->instances.clear();
    }
    templatePool_.clear();
    // The value after the first Init: loads of that generation still hand out their instance.
    initIndex_ = 1;
}

}  // namespace zantrel
