#include "Permission.h"

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "Application.h"
#include "AtomicFile.h"
#include "Debug.h"
#include "Json.h"
#include "MainThread.h"

namespace android {

namespace {

constexpr const char* kGranted = "granted";
constexpr const char* kDeniedForGood = "deniedForGood";

struct State {
    std::mutex mutex;
    Permission::Choice choice = Permission::Choice::Deny;
    std::optional<std::string> failure;
};

State& state() {
    static State s;
    return s;
}

std::filesystem::path StoreFile() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "Permissions.json";
}

// {"granted": [...], "deniedForGood": [...]}; a missing or broken file counts as nothing kept.
runtime::Json LoadStore() {
    const auto text = runtime::AtomicFile::ReadText(StoreFile(), 1 << 20);
    runtime::Json doc = text ? runtime::Json::parse(*text, nullptr, false) : runtime::Json();
    if (!doc.is_object()) doc = runtime::Json::object();
    for (const char* key : {kGranted, kDeniedForGood})
        if (!doc.contains(key) || !doc[key].is_array()) doc[key] = runtime::Json::array();
    return doc;
}

bool Holds(const runtime::Json& doc, const char* key, const std::string& permission) {
    for (const auto& p : doc[key])
        if (p.is_string() && p.get<std::string>() == permission) return true;
    return false;
}

void Keep(const char* key, const std::string& permission) {
    auto doc = LoadStore();
    if (Holds(doc, key, permission)) return;
    doc[key].push_back(permission);
    std::error_code ec;
    std::filesystem::create_directories(StoreFile().parent_path(), ec);
    std::string error;
    if (!runtime::AtomicFile::WriteText(StoreFile(), doc.dump(), &error))
        engine::Debug::LogError("[Permission] cannot keep the answer: " + error);
}

void Run(const std::function<void(const std::string&)>& callback, const std::string& permission) {
    if (callback) callback(permission);
}

}  // namespace

bool Permission::HasUserAuthorizedPermission(const std::string& permission) {
    return Holds(LoadStore(), kGranted, permission);
}

void Permission::RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) {
    Choice choice;
    {
        std::lock_guard lock(state().mutex);
        if (state().failure) throw std::runtime_error(*state().failure);
        choice = state().choice;
    }
    const auto doc = LoadStore();
    if (Holds(doc, kGranted, permission))
        choice = Choice::Grant;
    else if (Holds(doc, kDeniedForGood, permission))
        choice = Choice::DenyAlways;
    engine::MainThread::Post([permission, choice, callbacks = std::move(callbacks)] {
        switch (choice) {
            case Choice::Grant:
                Keep(kGranted, permission);
                Run(callbacks.PermissionGranted, permission);
                return;
            case Choice::Deny:
                Run(callbacks.PermissionDenied, permission);
                return;
            case Choice::DenyAlways:
                Keep(kDeniedForGood, permission);
                Run(callbacks.PermissionDeniedAndDontAskAgain, permission);
                return;
        }
    });
}

void Permission::SetChoice(Choice choice) {
    std::lock_guard lock(state().mutex);
    state().choice = choice;
}

std::optional<Permission::Choice> Permission::ParseChoice(const std::string& text) {
    if (text == "grant") return Choice::Grant;
    if (text == "deny") return Choice::Deny;
    if (text == "deny-always") return Choice::DenyAlways;
    return std::nullopt;
}

void Permission::SetFailure(std::optional<std::string> message) {
    std::lock_guard lock(state().mutex);
    state().failure = std::move(message);
}

void Permission::Reset() {
    std::lock_guard lock(state().mutex);
    state().choice = Choice::Deny;
    state().failure.reset();
}

}  // namespace android
