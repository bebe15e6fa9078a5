#pragma once

#include <memory>
#include <vector>

#include "GameObject.h"
#include "World.h"

namespace engine {

// Delivering UI events to the handlers on objects. A handler is a component implementing the
// handler interface H; a behaviour counts only while active and enabled. Each call is guarded: a
// throwing handler is logged and delivery goes on. Main thread only.
class ExecuteEvents {
public:
    ExecuteEvents() = delete;

    // Calls `call(handler)` on every handler H of the object; true when there was one.
    template <class H, class F>
    static bool Execute(const std::shared_ptr<GameObject>& target, F&& call) {
        if (!IsAlive(target) || !target->activeInHierarchy()) return false;
        std::vector<std::shared_ptr<Component>> handlers;
        for (const auto& c : target->components()) {
            if (IsHandler<H>(c)) handlers.push_back(c);
        }
        for (const auto& c : handlers) {
            if (!IsHandler<H>(c)) continue;  // an earlier handler may have disabled it
            World::Guard([&] { call(*ComponentCast<H>(c.get())); });
        }
        return !handlers.empty();
    }

    // Delivers to the first object from `root` up through its parents that has a handler H;
    // returns that object, or none.
    template <class H, class F>
    static std::shared_ptr<GameObject> ExecuteHierarchy(const std::shared_ptr<GameObject>& root, F&& call) {
        auto handler = GetEventHandler<H>(root);
        if (handler) Execute<H>(handler, std::forward<F>(call));
        return handler;
    }

    // The first object from `root` up that has a handler H.
    template <class H>
    static std::shared_ptr<GameObject> GetEventHandler(const std::shared_ptr<GameObject>& root) {
        for (auto go = root; IsAlive(go);) {
            if (CanHandleEvent<H>(go)) return go;
            auto parent = go->transform()->parent();
            go = parent ? parent->gameObject() : nullptr;
        }
        return nullptr;
    }

    template <class H>
    static bool CanHandleEvent(const std::shared_ptr<GameObject>& go) {
        if (!IsAlive(go) || !go->activeInHierarchy()) return false;
        for (const auto& c : go->components()) {
            if (IsHandler<H>(c)) return true;
        }
        return false;
    }

private:
    template <class H>
    static bool IsHandler(const std::shared_ptr<Component>& c) {
        if (!IsAlive(c) || ComponentCast<H>(c.get()) == nullptr) return false;
        return IsLiveBehaviour(*c);
    }
    static bool IsLiveBehaviour(const Component& c);
};

}  // namespace engine
