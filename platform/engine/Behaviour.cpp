#include "Behaviour.h"
#include "SceneRevision.h"

#include "Debug.h"
#include "World.h"

namespace engine {

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    SceneRevision::Bump();
    enabled_ = enabled;
    if (World* world = World::Current(); world && registered_) world->refreshEnabled(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    if (!enabled_ || destroyed()) return false;
    auto go = gameObject();
    return go && go->activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    World& world = World::Require("StartRoutine");
    auto go = gameObject();
    if (destroyed() || !go || !go->activeInHierarchy()) {
        Debug::LogError("StartRoutine: routine not started because the game object '" + name() +
                        "' is inactive or destroyed");
        return {};
    }
    return world.routines().Start(std::move(routine), std::static_pointer_cast<Behaviour>(shared_from_this()));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    World* world = World::Current();
    if (world && RoutineScheduler::IsOwnedBy(handle, this)) world->routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    if (World* world = World::Current()) world->routines().StopOwnedBy(this);
}

}  // namespace engine
