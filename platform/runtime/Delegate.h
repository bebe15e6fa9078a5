#pragma once

#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <utility>

namespace runtime {

template <class Signature>
class Delegate;

// A callable that, like a C# delegate, compares equal to another made from the same
// target object and the same method (or the same free function). Holds a raw target
// pointer: the owner removes the delegate before the target goes away.
template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;

    Delegate(R (*function)(Args...)) {  // NOLINT(implicit): a free function converts as in C#
        if (!function) return;
        Store(function);
        invoker_ = &InvokeFree;
    }

    // `target` may be of a class derived from the method's class.
    template <class T, class C>
    requires std::derived_from<T, C> Delegate(T* target, R (C::*method)(Args...)) {
        if (!target || !method) return;
        target_ = static_cast<C*>(target);
        Store(method);
        invoker_ = &InvokeMember<C, R (C::*)(Args...)>;
    }

    template <class T, class C>
    requires std::derived_from<T, C> Delegate(const T* target, R (C::*method)(Args...) const) {
        if (!target || !method) return;
        target_ = const_cast<C*>(static_cast<const C*>(target));
        Store(method);
        invoker_ = &InvokeMember<const C, R (C::*)(Args...) const>;
    }

    // Throws std::bad_function_call when empty (a null delegate).
    R operator()(Args... args) const {
        if (!invoker_) throw std::bad_function_call();
        return invoker_(*this, std::forward<Args>(args)...);
    }

    explicit operator bool() const { return invoker_ != nullptr; }
    const void* Target() const { return target_; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.target_ == b.target_ && a.method_ == b.method_ && (a.invoker_ == nullptr) == (b.invoker_ == nullptr);
    }

private:
    using Invoker = R (*)(const Delegate&, Args...);

    template <class M>
    void Store(M m) {
        static_assert(sizeof(M) <= sizeof(method_), "method pointer larger than expected");
        std::memcpy(method_.data(), &m, sizeof(M));
    }

    static R InvokeFree(const Delegate& d, Args... args) {
        R (*f)(Args...) = nullptr;
        std::memcpy(&f, d.method_.data(), sizeof(f));
        return f(std::forward<Args>(args)...);
    }

    template <class C, class M>
    static R InvokeMember(const Delegate& d, Args... args) {
        M m;
        std::memcpy(&m, d.method_.data(), sizeof(M));
        return (static_cast<C*>(d.target_)->*m)(std::forward<Args>(args)...);
    }

    void* target_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    Invoker invoker_ = nullptr;
};

}  // namespace runtime
