#include "ProfilerStats.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct Store {
    std::mutex mutex;
    std::map<std::string, std::int64_t, std::less<>> current;
    std::map<std::string, std::int64_t, std::less<>> last;
    std::atomic<bool> markersEnabled{false};
    std::atomic<ProfilerStats::MarkerClock> clock{nullptr};
};

Store& S() {
    static Store& store = *new Store;
    return store;
}

std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t NowNs() {
    const auto clock = S().clock.load();
    return clock != nullptr ? clock() : SteadyNs();
}

}  // namespace

const std::vector<std::string>& ProfilerStats::MarkerNames() {
    static const std::vector<std::string> names = {
        "routinesDelayedCalls", "behaviourUpdate",          "lateBehaviourUpdate", "fixedBehaviourUpdate",
        "guiRepaint",           "uiRenderingUpdateBatches", "logStringToConsole",  "waitForTargetFps",
    };
    return names;
}

bool ProfilerStats::HasStat(std::string_view name) {
    if (name == kSetPassCalls || name == kDrawCalls || name == kBatches || name == kVertices || name == kTriangles) {
        return true;
    }
    for (const auto& marker : MarkerNames()) {
        if (marker == name) return true;
    }
    return false;
}

void ProfilerStats::SetMarkersEnabled(bool enabled) { S().markersEnabled = enabled; }
bool ProfilerStats::MarkersEnabled() { return S().markersEnabled.load(); }
void ProfilerStats::SetMarkerClock(MarkerClock clock) { S().clock = clock; }

void ProfilerStats::SetCounter(std::string_view name, std::int64_t value) {
    std::lock_guard lock(S().mutex);
    auto found = S().current.find(name);
    if (found == S().current.end()) {
        S().current.emplace(std::string(name), value);
    } else {
        found->second = value;
    }
}

void ProfilerStats::AddMarkerTime(std::string_view name, std::int64_t nanoseconds) {
    if (!MarkersEnabled()) return;
    std::lock_guard lock(S().mutex);
    auto found = S().current.find(name);
    if (found == S().current.end()) {
        S().current.emplace(std::string(name), nanoseconds);
    } else {
        found->second += nanoseconds;
    }
}

void ProfilerStats::BeginFrame() {
    std::lock_guard lock(S().mutex);
    S().last.swap(S().current);
    S().current.clear();
}

std::int64_t ProfilerStats::LastValue(std::string_view name) {
    std::lock_guard lock(S().mutex);
    auto found = S().last.find(name);
    return found == S().last.end() ? 0 : found->second;
}

void ProfilerStats::Reset() {
    std::lock_guard lock(S().mutex);
    S().current.clear();
    S().last.clear();
    S().markersEnabled = false;
    S().clock = nullptr;
}

ProfilerMarkerScope::ProfilerMarkerScope(const char* name) : name_(name) {
    if (ProfilerStats::MarkersEnabled()) begin_ = NowNs();
}

ProfilerMarkerScope::~ProfilerMarkerScope() {
    if (begin_ >= 0) ProfilerStats::AddMarkerTime(name_, NowNs() - begin_);
}

}  // namespace engine
