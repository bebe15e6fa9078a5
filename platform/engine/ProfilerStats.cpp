#include "ProfilerStats.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

namespace engine {
namespace {

// One entry per name ever set, holding this frame's value and the last frame's: a new frame moves
// the values over and keeps the entries, so that a frame allocates nothing. The values lie side
// by side (a new frame walks a few cache lines, not a tree); the names index them.
struct Figure {
    std::int64_t current = 0;
    std::int64_t last = 0;
    bool hasCurrent = false;
    bool hasLast = false;
};

struct Store {
    std::mutex mutex;
    std::map<std::string, std::size_t, std::less<>> index;
    std::vector<Figure> figures;

    Figure& At(std::string_view name) {
        auto found = index.find(name);
        if (found == index.end()) {
            found = index.emplace(std::string(name), figures.size()).first;
            figures.emplace_back();
        }
        return figures[found->second];
    }
    const Figure* Find(std::string_view name) const {
        auto found = index.find(name);
        return found == index.end() ? nullptr : &figures[found->second];
    }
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
    Figure& figure = S().At(name);
    figure.current = value;
    figure.hasCurrent = true;
}

void ProfilerStats::AddMarkerTime(std::string_view name, std::int64_t nanoseconds) {
    if (!MarkersEnabled()) return;
    std::lock_guard lock(S().mutex);
    Figure& figure = S().At(name);
    figure.current += nanoseconds;
    figure.hasCurrent = true;
}

void ProfilerStats::BeginFrame() {
    std::lock_guard lock(S().mutex);
    for (Figure& figure : S().figures) {
        figure.last = figure.hasCurrent ? figure.current : 0;
        figure.hasLast = figure.hasCurrent;
        figure.current = 0;
        figure.hasCurrent = false;
    }
}

std::int64_t ProfilerStats::LastValue(std::string_view name) {
    std::lock_guard lock(S().mutex);
    const Figure* figure = S().Find(name);
    return figure == nullptr || !figure->hasLast ? 0 : figure->last;
}

void ProfilerStats::Reset() {
    std::lock_guard lock(S().mutex);
    S().index.clear();
    S().figures.clear();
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
