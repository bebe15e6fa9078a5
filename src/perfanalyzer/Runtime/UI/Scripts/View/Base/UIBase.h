#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Behaviour.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace zantrel::perfanalyzer {

// Base of a view's behaviour: its object and transform while set up, and a table of handlers by
// id (zero to four arguments). Main thread only.
class UIBase : public engine::Behaviour {
public:
    using Handler = std::function<void(const std::vector<std::any>&)>;

    void Init();
    void Clear();
    void SetActive(bool isActive);
    // Under the parent at local position zero, rotation identity and scale one.
    void SetParent(const std::shared_ptr<engine::Transform>& parent);

    void Register(int id, std::function<void()> handler);
    template <class A>
    void Register(int id, std::function<void(A)> handler) {
        if (!handler) return;
        RegisterDelegate(id, [handler](const std::vector<std::any>& a) { handler(std::any_cast<A>(a.at(0))); });
    }
    template <class A, class B>
    void Register(int id, std::function<void(A, B)> handler) {
        if (!handler) return;
        RegisterDelegate(id, [handler](const std::vector<std::any>& a) {
            handler(std::any_cast<A>(a.at(0)), std::any_cast<B>(a.at(1)));
        });
    }
    template <class A, class B, class C>
    void Register(int id, std::function<void(A, B, C)> handler) {
        if (!handler) return;
        RegisterDelegate(id, [handler](const std::vector<std::any>& a) {
            handler(std::any_cast<A>(a.at(0)), std::any_cast<B>(a.at(1)), std::any_cast<C>(a.at(2)));
        });
    }
    template <class A, class B, class C, class D>
    void Register(int id, std::function<void(A, B, C, D)> handler) {
        if (!handler) return;
        RegisterDelegate(id, [handler](const std::vector<std::any>& a) {
            handler(std::any_cast<A>(a.at(0)), std::any_cast<B>(a.at(1)), std::any_cast<C>(a.at(2)),
                    std::any_cast<D>(a.at(3)));
        });
    }
    // Refuses a second handler for an id with an error log; a null handler is ignored.
    void RegisterDelegate(int id, Handler handler);
    // Calls the id's handler, if any, with the arguments (up to four).
    template <class... Args>
    void Dispatcher(int id, Args&&... args) {
        static_assert(sizeof...(Args) <= 4);
        auto it = handlers_.find(id);
        if (it == handlers_.end()) return;
        const auto handler = it->second;
        handler(std::vector<std::any>{std::any(std::forward<Args>(args))...});
    }

    const std::shared_ptr<engine::GameObject>& MyGameObj() const { return myGameObj_; }
    const std::shared_ptr<engine::Transform>& MyTransform() const { return myTransform_; }

protected:
    virtual void OnInit() {}
    virtual void OnClear() {}

private:
    std::shared_ptr<engine::GameObject> myGameObj_;
    std::shared_ptr<engine::Transform> myTransform_;
    std::map<int, Handler> handlers_;
};

}  // namespace zantrel::perfanalyzer
