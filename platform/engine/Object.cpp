#include "Object.h"
#include "SceneRevision.h"

#include <atomic>
#include <typeinfo>

#include "Component.h"
#include "Debug.h"
#include "GameObject.h"
#include "World.h"

namespace engine {

namespace {
std::atomic<int> gNextInstanceId{1};

std::shared_ptr<Object> Owned(Object* object) { return object ? object->weak_from_this().lock() : nullptr; }
}  // namespace

Object::Object() : instanceId_(gNextInstanceId.fetch_add(1)) {}
Object::Object(std::string name) : name_(std::move(name)), instanceId_(gNextInstanceId.fetch_add(1)) {}
Object::~Object() = default;

std::string Object::name() const { return name_; }
void Object::setName(std::string name) {
    if (name != name_) SceneRevision::Bump();
    name_ = std::move(name);
}

void Object::Destroy(const std::shared_ptr<Object>& object, float delaySeconds) {
    if (!object || object->destroyed()) return;
    if (World* world = World::Current()) {
        world->requestDestroy(object, delaySeconds);
    } else if (!std::dynamic_pointer_cast<GameObject>(object) && !std::dynamic_pointer_cast<Component>(object)) {
        object->destroyed_ = true;  // an asset outside a running player
    }
}

void Object::Destroy(Object* object, float delaySeconds) { Destroy(Owned(object), delaySeconds); }

void Object::DestroyImmediate(const std::shared_ptr<Object>& object) {
    if (!object || object->destroyed()) return;
    if (World* world = World::Current()) {
        world->destroyImmediate(object);
    } else if (!std::dynamic_pointer_cast<GameObject>(object) && !std::dynamic_pointer_cast<Component>(object)) {
        object->destroyed_ = true;  // an asset outside a running player
    }
}

void Object::DestroyImmediate(Object* object) { DestroyImmediate(Owned(object)); }

void Object::DontDestroyOnLoad(const std::shared_ptr<Object>& object) {
    if (!IsAlive(object)) return;
    std::shared_ptr<GameObject> go = std::dynamic_pointer_cast<GameObject>(object);
    if (!go) {
        if (auto component = std::dynamic_pointer_cast<Component>(object)) go = component->gameObject();
    }
    World* world = World::Current();
    if (!go || !world) return;
    auto root = go->transform()->root();
    if (auto rootObject = root ? root->gameObject() : nullptr) world->keepAcrossLoads(*rootObject);
}

void Object::DontDestroyOnLoad(Object* object) { DontDestroyOnLoad(Owned(object)); }

std::string Object::ToString() const { return name() + " (" + Debug::TypeName(typeid(*this)) + ")"; }

}  // namespace engine
