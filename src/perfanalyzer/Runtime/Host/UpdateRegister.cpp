#include "Runtime/Host/UpdateRegister.h"

#include <exception>

#include "Debug.h"

namespace zantrel::perfanalyzer {
namespace {
UpdateRegister* g_instance = nullptr;
}  // namespace

UpdateRegister::UpdateRegister() {
    m_Updates.reserve(64);
    m_FixedUpdates.reserve(64);
    m_LateUpdates.reserve(64);
    m_RemoveUpdates.reserve(16);
    m_RemoveFixedUpdates.reserve(16);
    m_RemoveLateUpdates.reserve(16);
}

UpdateRegister::~UpdateRegister() {
    if (g_instance == this) g_instance = nullptr;
}

void UpdateRegister::AddUpdate(const UpdateDelegate& update) {
    if (g_instance) g_instance->RegisterUpdate(update);
}

void UpdateRegister::RemoveUpdate(const UpdateDelegate& update) {
    if (g_instance) g_instance->UnregisterUpdate(update);
}

UpdateRegister* UpdateRegister::Instance() { return g_instance; }

void UpdateRegister::Init() { g_instance = this; }

void UpdateRegister::RegisterUpdate(const UpdateDelegate& handler) { Register(m_Updates, handler); }
void UpdateRegister::UnregisterUpdate(const UpdateDelegate& handler) {
    Unregister(m_Updates, m_RemoveUpdates, handler);
}
void UpdateRegister::RegisterFixedUpdate(const UpdateDelegate& handler) { Register(m_FixedUpdates, handler); }
void UpdateRegister::UnregisterFixedUpdate(const UpdateDelegate& handler) {
    Unregister(m_FixedUpdates, m_RemoveFixedUpdates, handler);
}
void UpdateRegister::RegisterLateUpdate(const UpdateDelegate& handler) { Register(m_LateUpdates, handler); }
void UpdateRegister::UnregisterLateUpdate(const UpdateDelegate& handler) {
    Unregister(m_LateUpdates, m_RemoveLateUpdates, handler);
}

void UpdateRegister::OnUpdate(float delta) { Tick(m_Updates, m_RemoveUpdates, delta); }
void UpdateRegister::OnFixUpdate(float delta) { Tick(m_FixedUpdates, m_RemoveFixedUpdates, delta); }
void UpdateRegister::OnLateUpdate(float delta) { Tick(m_LateUpdates, m_RemoveLateUpdates, delta); }

void UpdateRegister::Clear() {
    m_Updates.clear();
    m_FixedUpdates.clear();
    m_LateUpdates.clear();
    m_RemoveUpdates.clear();
    m_RemoveFixedUpdates.clear();
    m_RemoveLateUpdates.clear();
    if (g_instance == this) g_instance = nullptr;
}

void UpdateRegister::Register(List& updates, const UpdateDelegate& handler) {
    if (SearchUpdateIndex(updates, handler) >= 0) return;
    updates.push_back({false, handler});
}

void UpdateRegister::Unregister(List& updates, List& removeUpdates, const UpdateDelegate& handler) {
    const int index = SearchUpdateIndex(updates, handler);
    if (index < 0) return;
    updates[static_cast<std::size_t>(index)] = {true, UpdateDelegate{}};
    removeUpdates.push_back({true, UpdateDelegate{}});
}

int UpdateRegister::SearchUpdateIndex(const List& updates, const UpdateDelegate& handler) {
    for (std::size_t i = 0; i < updates.size(); ++i) {
        if (updates[i].Handler == handler) return static_cast<int>(i);
    }
    return -1;
}

void UpdateRegister::Tick(List& updates, List& removeUpdates, float delta) {
    for (const auto& removal : removeUpdates) {
        const int index = SearchUpdateIndex(updates, removal.Handler);
        if (index >= 0) updates.erase(updates.begin() + index);
    }
    removeUpdates.clear();

    const std::size_t count = updates.size();
    // Handlers may register (reallocating the list) or clear the register while called, so
    // each entry is read anew and copied before the call.
    for (std::size_t i = 0; i < count && i < updates.size(); ++i) {
        if (updates[i].IsRemove) continue;
        const UpdateDelegate handler = updates[i].Handler;
        if (!handler) continue;
        try {
            handler(delta);
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
}

}  // namespace zantrel::perfanalyzer
