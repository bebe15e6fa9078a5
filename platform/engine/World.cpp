#include "World.h"
#include "SceneRevision.h"

#include "ProfilerStats.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Application.h"
#include "Behaviour.h"
#include "Debug.h"
#include "GameObject.h"
#include "MainThread.h"
#include "ManualClock.h"
#include "Screen.h"
#include "TimeState.h"
#include "Transform.h"

namespace engine {

namespace {

World* gCurrent = nullptr;

// The object and all its descendants, parents before children.
void CollectSubtree(const std::shared_ptr<GameObject>& object, std::vector<std::shared_ptr<GameObject>>& out) {
    out.push_back(object);
    for (const auto& child : object->transform()->children()) {
        if (auto go = child->gameObject()) CollectSubtree(go, out);
    }
}

std::vector<std::shared_ptr<Behaviour>> BehavioursOf(const GameObject& object) {
    std::vector<std::shared_ptr<Behaviour>> out;
    for (const auto& c : object.components()) {
        if (auto b = ComponentPointerCast<Behaviour>(c)) out.push_back(std::move(b));
    }
    return out;
}

}  // namespace

World::World(const PlayerOptions& options) {
    SceneRevision::Bump();
    clock_ = options.clock ? options.clock : std::make_shared<ManualClock>();
    TimeState& ts = TimeState::Get();
    ts.Reset();
    ts.clock = clock_.get();
    ts.clockOrigin = clock_->Now();
    ts.lastClock = ts.clockOrigin;
    activeScene_ = std::make_shared<Scene>(options.initialSceneName, nextSceneHandle_++);
    keptScene_ = std::make_shared<Scene>("DontDestroyOnLoad", nextSceneHandle_++);
    MainThread::BindToCurrentThread();
    gCurrent = this;
}

World::~World() {
    teardown();
    gCurrent = nullptr;
}

World* World::Current() { return gCurrent; }

World& World::Require(std::string_view what) {
    if (!gCurrent) throw std::logic_error(std::string(what) + ": no Player is running");
    return *gCurrent;
}

void World::LogCurrentException() noexcept {
    try {
        Debug::LogException(std::current_exception());
    } catch (...) {}
}

// Frame ------------------------------------------------------------------------------------------

void World::tick() {
    TimeState& ts = TimeState::Get();
    double now = clock_->Now();
    double unscaled = std::max(0.0, now - ts.lastClock);
    ts.lastClock = now;
    ++ts.frameCount;
    ts.unscaledDeltaTime = unscaled;
    ts.unscaledTime += unscaled;
    ts.deltaTime = std::min(unscaled, ts.maximumDeltaTime) * ts.timeScale;
    ts.time += ts.deltaTime;
}

void World::RunFrame() {
    if (inFrame_) throw std::logic_error("Player::RunFrame: called inside a frame");
    inFrame_ = true;
    struct FrameGuard {
        bool& flag;
        ~FrameGuard() { flag = false; }
    } guard{inFrame_};

    ProfilerStats::BeginFrame();
    tick();
    TimeState& ts = TimeState::Get();
    runHooks(FramePhase::Input);
    MainThread::Drain();
    runStarts();
    runHooks(FramePhase::PreUpdate);
    {
        ProfilerMarkerScope marker("fixedBehaviourUpdate");
        runFixedSteps();
    }
    {
        ProfilerMarkerScope marker("behaviourUpdate");
        dispatch([](Behaviour& b) { b.Update(); }, true, Behaviour::kOwnlessUpdate);
    }
    {
        ProfilerMarkerScope marker("routinesDelayedCalls");
        routines_.RunFrameStep(ts.frameCount, ts.time, clock_->Now() - ts.clockOrigin);
    }
    {
        ProfilerMarkerScope marker("lateBehaviourUpdate");
        dispatch([](Behaviour& b) { b.LateUpdate(); }, true, Behaviour::kOwnlessLateUpdate);
    }
    {
        ProfilerMarkerScope marker("uiRenderingUpdateBatches");
        runHooks(FramePhase::UiLayout);
    }
    runHooks(FramePhase::BeforeGUI);
    {
        ProfilerMarkerScope marker("guiRepaint");
        dispatch([](Behaviour& b) { b.OnGUI(); }, true, Behaviour::kOwnlessOnGUI);
    }
    runHooks(FramePhase::AfterGUI);
    runHooks(FramePhase::Render);
    routines_.RunEndOfFrameStep();
    runDestroys();
    if (pendingSceneLoad_) {
        std::string name = std::move(*pendingSceneLoad_);
        pendingSceneLoad_.reset();
        finishLoadScene(name);
    }
    compactBehaviours();
    runHooks(FramePhase::FrameEnd);
}

template <class F>
void World::dispatch(F&& callback, bool requireStarted, unsigned char skipWhenOwnless) {
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if ((behaviours_[i].withoutOwn & skipWhenOwnless) != 0) continue;  // the default body: nothing to run
        // Passed over by a frame message since nothing woke a behaviour: still nothing to run.
        if (requireStarted && behaviours_[i].idleSince == wakeCount_) continue;
        auto b = behaviours_[i].behaviour.lock();
        auto go = b ? b->gameObject() : nullptr;
        if (!b || b->destroyed() || b->destroyPending() || !b->enableCalled_ || (requireStarted && !b->started_) ||
            !go || go->destroyPendingInHierarchy()) {
            if (requireStarted) behaviours_[i].idleSince = wakeCount_;
            continue;
        }
        if ((b->withoutOwn_ & skipWhenOwnless) != 0) continue;
        Guard([&] { callback(*b); });
        behaviours_[i].withoutOwn = b->withoutOwn_;  // the list may have grown, not moved its entries
    }
}

void World::runStarts() {
    // A behaviour kept back becomes due only by a frame passing after it was added, by its OnEnable
    // or by leaving a subtree waiting to be destroyed: without one of those since the last pass,
    // the pass would keep back the same list.
    if (!startsDue_) return;
    startsDue_ = false;
    int frame = TimeState::Get().frameCount;
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    std::vector<std::weak_ptr<Behaviour>> later;
    for (auto& weak : batch) {
        auto b = weak.lock();
        if (!b || b->destroyed() || b->started_) continue;
        auto go = b->gameObject();
        bool due = b->addedFrame_ < frame && b->enableCalled_ && !b->destroyPending() && go &&
                   !go->destroyPendingInHierarchy();
        if (!due) {
            if (b->addedFrame_ >= frame) startsDue_ = true;
            later.push_back(weak);
            continue;
        }
        b->started_ = true;
        ++wakeCount_;
        Guard([&] { b->Start(); });
    }
    // Behaviours added by the Start calls wait for the next frame, after the ones kept back.
    later.insert(later.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_ = std::move(later);
}

void World::runFixedSteps() {
    TimeState& ts = TimeState::Get();
    int maxSteps =
        std::max(1, static_cast<int>(std::ceil(ts.maximumDeltaTime * std::max(1.0, ts.timeScale) / ts.fixedDeltaTime)));
    int steps = 0;
    while (ts.fixedTime + ts.fixedDeltaTime <= ts.time + 1e-9 && steps < maxSteps) {
        ts.fixedTime += ts.fixedDeltaTime;
        ts.inFixedStep = true;
        dispatch([](Behaviour& b) { b.FixedUpdate(); }, true, Behaviour::kOwnlessFixedUpdate);
        ts.inFixedStep = false;
        ++steps;
    }
    // Too far behind (long stall): drop the backlog rather than spiral.
    if (ts.fixedTime + ts.fixedDeltaTime <= ts.time) ts.fixedTime = ts.time;
}

void World::runHooks(FramePhase phase) {
    std::vector<std::uint64_t> tokens = std::move(hookTokens_);
    tokens.clear();
    for (const auto& hook : hooks_) {
        if (hook.phase == phase) tokens.push_back(hook.token);
    }
    for (auto token : tokens) {
        auto it = std::find_if(hooks_.begin(), hooks_.end(), [token](const Hook& h) { return h.token == token; });
        if (it == hooks_.end()) continue;  // removed by an earlier hook
        const auto fn = it->fn;
        Guard(*fn);
    }
    hookTokens_ = std::move(tokens);
}

std::uint64_t World::addHook(FramePhase phase, std::function<void()> hook) {
    std::uint64_t token = ++lastHookToken_;
    hooks_.push_back({token, phase, std::make_shared<const std::function<void()>>(std::move(hook))});
    return token;
}

void World::removeHook(std::uint64_t token) {
    std::erase_if(hooks_, [token](const Hook& h) { return h.token == token; });
}

void World::compactBehaviours() {
    // Entries leave only through destruction; until one happens there is nothing to drop.
    if (!compactDue_) return;
    compactDue_ = false;
    std::erase_if(behaviours_, [](const Entry& entry) {
        auto b = entry.behaviour.lock();
        return !b || b->destroyed();
    });
}

// Application events ------------------------------------------------------------------------------

void World::setFocus(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    Application::setFocused(focused);
    dispatch([focused](Behaviour& b) { b.OnApplicationFocus(focused); }, false);
    Application::focusChanged().Invoke(focused);
}

void World::setPause(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    dispatch([paused](Behaviour& b) { b.OnApplicationPause(paused); }, false);
}

void World::broadcastQuit() {
    dispatch([](Behaviour& b) { b.OnApplicationQuit(); }, false);
}

// Behaviours and activation -----------------------------------------------------------------------

void World::onBehaviourAttached(const std::shared_ptr<Behaviour>& b) {
    b->registered_ = true;
    b->addedFrame_ = TimeState::Get().frameCount;
    behaviours_.push_back({b});
    pendingStart_.push_back(b);
    startsDue_ = true;
    auto go = b->gameObject();
    if (go && go->activeInHierarchy()) {
        b->awoken_ = true;
        Guard([&] { b->Awake(); });
        refreshEnabled(*b);
    }
}

void World::refreshEnabled(Behaviour& b) {
    auto go = b.gameObject();
    bool want = b.awoken_ && b.enabled_ && !b.destroyed() && go && go->activeInHierarchy();
    if (want && !b.enableCalled_) {
        b.enableCalled_ = true;
        startsDue_ = true;
        ++wakeCount_;
        Guard([&] { b.OnEnable(); });
    } else if (!want && b.enableCalled_) {
        b.enableCalled_ = false;
        Guard([&] { b.OnDisable(); });
    }
}

void World::propagateActivation(GameObject& object, bool nowActive) {
    std::vector<std::shared_ptr<GameObject>> subtree;
    CollectSubtree(std::static_pointer_cast<GameObject>(object.shared_from_this()), subtree);
    for (const auto& go : subtree) {
        for (const auto& b : BehavioursOf(*go)) {
            if (b->destroyed() || b->gameObject() != go) continue;
            if (nowActive) {
                if (!go->activeInHierarchy()) continue;
                if (!b->awoken_) {
                    b->awoken_ = true;
                    Guard([&] { b->Awake(); });
                }
                refreshEnabled(*b);
            } else {
                refreshEnabled(*b);
                if (!go->activeInHierarchy()) routines_.StopOwnedBy(b.get());
            }
        }
    }
}

void World::notifyParentChanged(GameObject& object) {
    startsDue_ = true;  // the object may have left a subtree waiting to be destroyed
    ++wakeCount_;
    for (const auto& b : BehavioursOf(object)) {
        if (b->enableCalled_ && !b->destroyed()) Guard([&] { b->OnTransformParentChanged(); });
    }
}

void World::notifyChildrenChanged(GameObject& object) {
    for (const auto& b : BehavioursOf(object)) {
        if (b->enableCalled_ && !b->destroyed()) Guard([&] { b->OnTransformChildrenChanged(); });
    }
}

// Destruction ------------------------------------------------------------------------------------

void World::requestDestroy(const std::shared_ptr<Object>& object, float delaySeconds) {
    if (!object || object->destroyed()) return;
    if (std::dynamic_pointer_cast<Transform>(object)) {
        Debug::LogError("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    if (delaySeconds > 0.0f) {
        delayedDestroys_.emplace_back(TimeState::Get().time + delaySeconds, object);
        return;
    }
    if (object->destroyPending_) return;
    object->destroyPending_ = true;
    SceneRevision::Bump();
    destroyQueue_.push_back(object);
}

void World::destroyImmediate(const std::shared_ptr<Object>& object) {
    if (!object || object->destroyed()) return;
    if (auto go = std::dynamic_pointer_cast<GameObject>(object)) {
        destroyGameObjectNow(go);
    } else if (std::dynamic_pointer_cast<Transform>(object)) {
        Debug::LogError("DestroyImmediate: a Transform cannot be destroyed on its own; destroy its GameObject");
    } else if (auto component = std::dynamic_pointer_cast<Component>(object)) {
        destroyComponentNow(component);
    } else {
        // Assets and bundles have no lifecycle callbacks; destroying them only marks them.
        object->destroyed_ = true;
        SceneRevision::Bump();
    }
}

void World::runDestroys() {
    double now = TimeState::Get().time;
    if (!delayedDestroys_.empty()) {
        std::vector<std::pair<double, std::weak_ptr<Object>>> keep;
        std::vector<std::shared_ptr<Object>> due;
        for (auto& [when, weak] : delayedDestroys_) {
            auto object = weak.lock();
            if (!object || object->destroyed()) continue;
            if (when <= now + 1e-9) {
                due.push_back(object);
            } else {
                keep.emplace_back(when, weak);
            }
        }
        delayedDestroys_ = std::move(keep);
        for (const auto& object : due) requestDestroy(object, 0.0f);
    }
    // OnDestroy may destroy more; those go in this frame too.
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const auto& weak : batch) {
            if (auto object = weak.lock()) destroyImmediate(object);
        }
    }
}

void World::destroyGameObjectNow(const std::shared_ptr<GameObject>& object) {
    if (object->destroyed()) return;
    compactDue_ = true;
    std::vector<std::shared_ptr<GameObject>> subtree;
    CollectSubtree(object, subtree);
    for (const auto& go : subtree) go->destroyPending_ = true;
    SceneRevision::Bump();
    for (const auto& go : subtree) {
        for (const auto& b : BehavioursOf(*go)) {
            if (b->enableCalled_) {
                b->enableCalled_ = false;
                Guard([&] { b->OnDisable(); });
            }
            routines_.StopOwnedBy(b.get());
        }
    }
    for (const auto& go : subtree) {
        for (const auto& b : BehavioursOf(*go)) {
            if (b->destroyed()) continue;
            if (b->awoken_) Guard([&] { b->OnDestroy(); });
            routines_.StopOwnedBy(b.get());
        }
    }
    if (!object->destroyed()) object->transform()->detachFromParentForDestroy();
    for (const auto& go : subtree) {
        go->destroyed_ = true;
        SceneRevision::Bump();
        for (const auto& c : go->components_) c->destroyed_ = true;
        // Keep the transform (a stale reference stays usable), release everything else so
        // references between behaviours and objects cannot keep each other alive.
        go->components_.resize(1);
        go->transform_->children_.clear();
    }
}

void World::destroyComponentNow(const std::shared_ptr<Component>& component) {
    if (component->destroyed()) return;
    compactDue_ = true;
    auto go = component->gameObject();
    if (auto b = ComponentPointerCast<Behaviour>(component)) {
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            Guard([&] { b->OnDisable(); });
        }
        routines_.StopOwnedBy(b.get());
        if (b->awoken_ && !b->destroyed()) Guard([&] { b->OnDestroy(); });
        routines_.StopOwnedBy(b.get());
    }
    component->destroyed_ = true;
    SceneRevision::Bump();
    if (go) std::erase(go->components_, component);
}

// Scenes -----------------------------------------------------------------------------------------

void World::registerScene(std::string name, std::function<void(Scene&)> builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

bool World::isRegistered(std::string_view name) const { return sceneBuilders_.find(name) != sceneBuilders_.end(); }

std::vector<std::string> World::registeredScenes() const {
    std::vector<std::string> out;
    for (const auto& [name, builder] : sceneBuilders_) out.push_back(name);
    return out;
}

void World::loadScene(std::string_view name) {
    if (!isRegistered(name)) {
        Debug::LogError("LoadScene: no scene registered as '" + std::string(name) + "'");
        return;
    }
    if (inFrame_) {
        pendingSceneLoad_ = std::string(name);
        return;
    }
    finishLoadScene(std::string(name));
}

void World::finishLoadScene(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    if (it == sceneBuilders_.end()) return;
    auto builder = it->second;
    auto old = activeScene_;
    auto roots = old->roots_;
    for (const auto& root : roots) destroyGameObjectNow(root);
    old->roots_.clear();
    old->loaded_ = false;
    activeScene_ = std::make_shared<Scene>(name, nextSceneHandle_++);
    SceneRevision::Bump();
    TimeState::Get().levelLoadTime = TimeState::Get().time;
    if (builder) Guard([&] { builder(*activeScene_); });
    sceneLoaded_.Invoke(activeScene_);
}

void World::keepAcrossLoads(GameObject& object) {
    auto go = std::static_pointer_cast<GameObject>(object.shared_from_this());
    if (go->transform()->parent()) return;  // callers pass the root
    auto scene = go->scene();
    if (scene == keptScene_) return;
    if (scene) std::erase(scene->roots_, go);
    keptScene_->roots_.push_back(go);
    go->setSceneRecursive(keptScene_);
    SceneRevision::Bump();
}

// Teardown ---------------------------------------------------------------------------------------

void World::teardown() {
    routines_.StopAll();
    for (const auto& scene : {activeScene_, keptScene_}) {
        auto roots = scene->roots_;
        for (const auto& root : roots) destroyGameObjectNow(root);
        scene->roots_.clear();
        scene->loaded_ = false;
    }
    SceneRevision::Bump();
    routines_.StopAll();
    behaviours_.clear();
    pendingStart_.clear();
    destroyQueue_.clear();
    delayedDestroys_.clear();
    hooks_.clear();
    sceneBuilders_.clear();
    sceneLoaded_.Clear();
    MainThread::Clear();
    TimeState::Get().Reset();
    Application::resetRunState();
    Screen::resetRunState();
}

}  // namespace engine
