#include "Physics/Physics.h"

#include <functional>

#include "Camera.h"
#include "GameObject.h"
#include "Physics/Collider.h"
#include "Scene.h"
#include "SceneManager.h"
#include "TypeRegistry.h"

namespace engine {

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    hit = RaycastHit{};
    bool found = false;
    auto visit = [&](const std::shared_ptr<Scene>& scene) {
        if (!scene) return;
        for (const auto& root : scene->GetRootGameObjects()) {
            if (!IsAlive(root) || !root->activeInHierarchy()) continue;
            for (const auto& collider : root->GetComponentsInChildren<Collider>()) {
                if (!IsAlive(collider) || !collider->enabled()) continue;
                auto object = collider->gameObject();
                if (!object || ((1 << object->layer()) & layerMask) == 0) continue;
                const float limit = found ? hit.distance : maxDistance;
                if (auto h = collider->Intersect(ray, limit)) {
                    if (found && h->distance >= hit.distance) continue;
                    found = true;
                    hit.collider = collider;
                    hit.distance = h->distance;
                    hit.normal = h->normal;
                    hit.point = ray.GetPoint(h->distance);
                }
            }
        }
    };
    visit(SceneManager::GetActiveScene());
    visit(SceneManager::GetDontDestroyOnLoadScene());
    return found;
}

void PhysicsTypes::RegisterAll() {
    static const bool done = [] {
        TypeRegistry::Register<Camera>("Camera");
        TypeRegistry::Register<BoxCollider>("BoxCollider");
        TypeRegistry::Register<SphereCollider>("SphereCollider");
        return true;
    }();
    (void)done;
}

}  // namespace engine
