#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Delegate.h"
#include "ME_Event.h"

namespace zantrel {

// The in-game message bus: handlers subscribe per message type, messages go to the
// subscribers of their GetID(). Withdrawing only marks a subscription (delivery skips it
// from then on); a purge, driven by OnUpdate about once a second, takes marked ones out, so
// lists never shrink while a message is being delivered. Main thread only.
//
// Handlers are comparable delegates (same target and method compare equal); a handler is
// subscribed at most once per type.
class ME_MsgRegister {
public:
    template <class T>
    using Handler = runtime::Delegate<void(const T&)>;

    // A delivered message whose type is not the one a handler takes.
    class TypeMismatchError : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    // The type-erased handler of one subscription.
    class HandlerBox {
    public:
        virtual ~HandlerBox() = default;
        virtual bool Equals(const HandlerBox& other) const = 0;
    };

    template <class T>
    class TypedHandler final : public HandlerBox {
    public:
        explicit TypedHandler(Handler<T> handler) : handler_(std::move(handler)) {}
        bool Equals(const HandlerBox& other) const override {
            auto* typed = dynamic_cast<const TypedHandler*>(&other);
            return typed && typed->handler_ == handler_;
        }
        const Handler<T>& handler() const { return handler_; }

    private:
        Handler<T> handler_;
    };

    // One subscription.
    struct Wrapper {
        std::int32_t id = 0;
        bool isRemove = false;
        std::shared_ptr<const HandlerBox> handler;

        // Calls the handler unless the subscription is withdrawn; throws TypeMismatchError
        // when the handler does not take T.
        template <class T>
        void Invoke(const T& message) const {
            if (isRemove) return;
            auto* typed = dynamic_cast<const TypedHandler<T>*>(handler.get());
            if (!typed)
                throw TypeMismatchError("message handler of event " + std::to_string(id) + " takes another type");
            typed->handler()(message);
        }
    };

    using WrapperList = std::vector<Wrapper>;

    // Constructing a bus clears the disposed flag of the static entry points.
    ME_MsgRegister();
    ~ME_MsgRegister();
    ME_MsgRegister(const ME_MsgRegister&) = delete;
    ME_MsgRegister& operator=(const ME_MsgRegister&) = delete;

    // Static entry points over the bus made by Init; they do nothing before Init or after
    // Dispose (until the next Init).
    static std::shared_ptr<ME_MsgRegister> Init();
    static std::shared_ptr<ME_MsgRegister> Current();
    static bool IsDisposed();

    template <class T>
    static void Register(const Handler<T>& handler) {
        if (auto bus = Live()) bus->RegisterMessage<T>(handler);
    }
    template <class T>
    static void Unregister(const Handler<T>& handler) {
        if (auto bus = Live()) bus->UnregisterMessage<T>(handler);
    }
    template <class T>
    static void Dispatcher(const T& message) {
        // The bus is held for the delivery: a handler may call Init or Dispose.
        if (auto bus = Live()) bus->DispatcherMessage<T>(message);
    }

    template <class T>
    void RegisterMessage(const Handler<T>& handler) {
        if (!handler) return;
        RegisterDelegate(ME_Event::GetEventID<T>(), std::make_shared<TypedHandler<T>>(handler));
    }

    template <class T>
    void UnregisterMessage(const Handler<T>& handler) {
        if (!handler) return;
        UnregisterDelegate(ME_Event::GetEventID<T>(), TypedHandler<T>(handler));
    }

    template <class T>
    void DispatcherMessage(const T& message) {
        static_assert(std::is_base_of_v<ME_Event::ME_IEvent, T>, "messages implement ME_Event::ME_IEvent");
        const std::int32_t key = message.GetID();
        std::shared_ptr<WrapperList> list = ListOf(key);
        if (!list || list->empty()) return;
        DispatchScope scope(*this);
        const std::size_t count = list->size();  // subscriptions added meanwhile wait for the next message
        for (std::size_t i = 0; i < count && !disposed_; ++i) {
            const Wrapper entry = (*list)[i];  // read afresh: a withdrawal meanwhile is seen
            if (!InvokeGuarded([&] { entry.Invoke(message); })) break;
        }
    }

    // A missing handler is ignored; one already subscribed (and not withdrawn) is not added again.
    void RegisterDelegate(std::int32_t id, std::shared_ptr<const HandlerBox> handler);

    // Index of the first subscription whose handler equals `handler`, withdrawn or not; -1 if none.
    static std::int32_t SearchWrapperIndex(const WrapperList& list, const HandlerBox& handler);
    template <class T>
    static std::int32_t SearchWrapperIndex(const WrapperList& list, const Handler<T>& handler) {
        return SearchWrapperIndex(list, TypedHandler<T>(handler));
    }

    // Once a frame: the first purge runs on the second call, later ones after each further second.
    void OnUpdate(float deltaTime);
    // Takes withdrawn subscriptions out. Asked for during a delivery, it runs when the
    // outermost delivery ends.
    void OnCheckRemoves();
    // Empties the bus; the static entry points then do nothing until the next Init.
    void Dispose();

    // Inspection (tests, diagnostics).
    std::size_t SubscriptionCount(std::int32_t id) const;
    std::size_t PendingRemovals() const { return removes_.size(); }
    float checkTime() const { return checkTime_; }

private:
    class DispatchScope {
    public:
        explicit DispatchScope(ME_MsgRegister& bus);
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        ME_MsgRegister& bus_;
    };

    static std::shared_ptr<ME_MsgRegister> Live();
    std::shared_ptr<WrapperList> ListOf(std::int32_t id) const;
    void UnregisterDelegate(std::int32_t id, const HandlerBox& handler);
    // Runs one delivery step; a throwing handler is logged and ends this message's delivery.
    template <class F>
    bool InvokeGuarded(F&& call) {
        try {
            call();
            return true;
        } catch (...) {
            LogDeliveryFailure(std::current_exception());
            return false;
        }
    }
    static void LogDeliveryFailure(std::exception_ptr error);

    std::vector<Wrapper> removes_;
    std::unordered_map<std::int32_t, std::shared_ptr<WrapperList>> handlers_;
    float checkTime_ = 0.0f;
    int dispatchDepth_ = 0;
    bool purgeDeferred_ = false;
    bool disposed_ = false;
};

}  // namespace zantrel
