#include "UI/PersistentCall.h"

#include <stdexcept>

#include "Behaviour.h"
#include "Content/TemplateContext.h"
#include "Debug.h"
#include "GameObject.h"
#include "UI/IEventTarget.h"

namespace engine {

namespace {

bool AsBool(const EventArgument& a, bool fallback) {
    if (const bool* b = std::get_if<bool>(&a)) return *b;
    if (const int* i = std::get_if<int>(&a)) return *i != 0;
    return fallback;
}

}  // namespace

PersistentCall::PersistentCall(std::weak_ptr<Object> target, std::string method, std::optional<EventArgument> argument)
    : target_(std::move(target)), method_(std::move(method)), argument_(std::move(argument)) {}

void PersistentCall::Invoke(const EventArgument& eventArgument) const {
    auto target = target_.lock();
    if (!IsAlive(target)) return;
    const EventArgument& arg = argument_ ? *argument_ : eventArgument;
    if (auto* t = dynamic_cast<IEventTarget*>(target.get())) {
        if (t->InvokeEventMethod(method_, arg)) return;
    }
    if (auto go = std::dynamic_pointer_cast<GameObject>(target); go && method_ == "SetActive") {
        go->SetActive(AsBool(arg, true));
        return;
    }
    if (auto b = std::dynamic_pointer_cast<Behaviour>(target);
        b && (method_ == "set_enabled" || method_ == "enabled")) {
        b->setEnabled(AsBool(arg, true));
        return;
    }
    Debug::LogWarning("UI event: " + target->ToString() + " has no method '" + method_ + "'");
}

std::vector<PersistentCall> PersistentCall::ListFromJson(const runtime::Json& list, TemplateContext& context) {
    std::vector<PersistentCall> out;
    if (list.is_null()) return out;
    if (!list.is_array()) throw std::invalid_argument("an event's calls are not an array");
    for (const auto& call : list) {
        if (!call.is_object() || !call.contains("method") || !call["method"].is_string()) {
            throw std::invalid_argument("an event call without a \"method\"");
        }
        std::shared_ptr<Object> target;
        if (call.contains("target") && !call["target"].is_null()) {
            const auto& ref = call["target"];
            if (ref.is_object() && ref.contains("component")) {
                target = context.ComponentRef(ref);
            } else {
                target = context.ObjectRef(ref);
            }
        } else {
            target = context.object();
        }
        std::optional<EventArgument> argument;
        if (call.contains("argument") && !call["argument"].is_null()) {
            const auto& a = call["argument"];
            if (a.is_boolean()) {
                argument = a.get<bool>();
            } else if (a.is_number_integer()) {
                argument = a.get<int>();
            } else if (a.is_number()) {
                argument = static_cast<float>(a.get<double>());
            } else if (a.is_string()) {
                argument = a.get<std::string>();
            } else {
                throw std::invalid_argument("an event call argument must be a bool, number or string");
            }
        }
        if (target) out.emplace_back(target, call["method"].get<std::string>(), std::move(argument));
    }
    return out;
}

}  // namespace engine
