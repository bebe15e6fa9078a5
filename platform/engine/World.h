#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FramePhase.h"
#include "PlayerOptions.h"
#include "RoutineScheduler.h"
#include "Scene.h"
#include "Signal.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;

// Everything the Player owns (engine internal): scenes, the behaviour list in the order added, the
// start and destroy queues, routines, hooks, and the frame loop itself. Main thread only.
class World {
public:
    explicit World(const PlayerOptions& options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    // Throws std::logic_error naming `what` when there is no Player.
    static World& Require(std::string_view what);

    void RunFrame();
    bool inFrame() const { return inFrame_; }
    Clock& clock() const { return *clock_; }

    // Hooks ---------------------------------------------------------------------------------
    std::uint64_t addHook(FramePhase phase, std::function<void()> hook);
    void removeHook(std::uint64_t token);

    // Application events --------------------------------------------------------------------
    void setFocus(bool focused);
    void setPause(bool paused);
    bool paused() const { return paused_; }
    void broadcastQuit();

    // Scenes --------------------------------------------------------------------------------
    std::shared_ptr<Scene> activeScene() const { return activeScene_; }
    std::shared_ptr<Scene> keptScene() const { return keptScene_; }
    void registerScene(std::string name, std::function<void(Scene&)> builder);
    bool isRegistered(std::string_view name) const;
    std::vector<std::string> registeredScenes() const;
    void loadScene(std::string_view name);
    Signal<const std::shared_ptr<Scene>&>& sceneLoaded() { return sceneLoaded_; }
    void keepAcrossLoads(GameObject& object);

    // Objects -------------------------------------------------------------------------------
    // A behaviour was attached: Awake/OnEnable when active, queue for Start.
    void onBehaviourAttached(const std::shared_ptr<Behaviour>& behaviour);
    // OnEnable / OnDisable to match the behaviour's current state.
    void refreshEnabled(Behaviour& behaviour);
    // An object's activeInHierarchy changed for its whole subtree.
    void propagateActivation(GameObject& object, bool nowActive);
    void requestDestroy(const std::shared_ptr<Object>& object, float delaySeconds);
    void destroyImmediate(const std::shared_ptr<Object>& object);
    void notifyParentChanged(GameObject& object);
    void notifyChildrenChanged(GameObject& object);

    RoutineScheduler& routines() { return routines_; }

    // Runs fn, logging what it throws.
    template <class F>
    static void Guard(F&& fn) noexcept {
        try {
            fn();
        } catch (...) {
            LogCurrentException();
        }
    }
    static void LogCurrentException() noexcept;

private:
    // Calls callback on each behaviour that is enabled, active, not waiting to be destroyed (and
    // started, when asked), in the order added; behaviours added meanwhile wait for the next pass.
    template <class F>
    void dispatch(F&& callback, bool requireStarted, unsigned char skipWhenOwnless = 0);
    void runStarts();
    void runFixedSteps();
    void runHooks(FramePhase phase);
    void runDestroys();
    void destroyGameObjectNow(const std::shared_ptr<GameObject>& object);
    void destroyComponentNow(const std::shared_ptr<Component>& component);
    void finishLoadScene(const std::string& name);
    void compactBehaviours();
    void tick();
    void teardown();

    std::shared_ptr<Clock> clock_;
    bool inFrame_ = false;
    bool paused_ = false;
    bool focused_ = true;
    int nextSceneHandle_ = 1;

    std::shared_ptr<Scene> activeScene_;
    std::shared_ptr<Scene> keptScene_;
    std::map<std::string, std::function<void(Scene&)>, std::less<>> sceneBuilders_;
    std::optional<std::string> pendingSceneLoad_;
    Signal<const std::shared_ptr<Scene>&> sceneLoaded_;

    struct Entry {
        std::weak_ptr<Behaviour> behaviour;
        // The behaviour's per-frame messages found to have the default body, as of its last call:
        // a dispatch of one of those passes the entry without locking it.
        unsigned char withoutOwn = 0;
        // The wake count when a frame message last found it with nothing to run (not enabled, not
        // started, destroyed or waiting to be destroyed): until something wakes a behaviour (an
        // OnEnable, a Start, a reparenting), it is passed over without locking it.
        std::uint64_t idleSince = 0;
    };
    std::vector<Entry> behaviours_;
    bool compactDue_ = false;
    std::uint64_t wakeCount_ = 1;  // see Entry::idleSince  // something was destroyed since the list was last compacted
    std::vector<std::weak_ptr<Behaviour>> pendingStart_;
    bool startsDue_ = false;  // something happened that may make a kept-back Start due
    std::vector<std::weak_ptr<Object>> destroyQueue_;
    std::vector<std::pair<double, std::weak_ptr<Object>>> delayedDestroys_;

    RoutineScheduler routines_;

    struct Hook {
        std::uint64_t token;
        FramePhase phase;
        // Shared, so that running a hook (which may remove it) copies no function.
        std::shared_ptr<const std::function<void()>> fn;
    };
    std::vector<Hook> hooks_;
    std::uint64_t lastHookToken_ = 0;
    std::vector<std::uint64_t> hookTokens_;  // kept between phases so a phase allocates nothing
};

}  // namespace engine
