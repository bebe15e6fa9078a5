#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's per-frame profiling figures: named counters written once a frame (the render
// counters of the UI step) and named markers timed around the phases the Player can measure.
// A frame's figures become the "last frame" values when the next frame begins. Markers are
// measured only while enabled (development builds); counters always. Thread-safe.
class ProfilerStats {
public:
    // The render counters the UI step writes.
    static constexpr const char* kSetPassCalls = "render.setPassCalls";
    static constexpr const char* kDrawCalls = "render.drawCalls";
    static constexpr const char* kBatches = "render.batches";
    static constexpr const char* kVertices = "render.vertices";
    static constexpr const char* kTriangles = "render.triangles";

    // The markers this engine has (named after what they time).
    static const std::vector<std::string>& MarkerNames();
    static bool HasStat(std::string_view name);

    static void SetMarkersEnabled(bool enabled);
    static bool MarkersEnabled();
    // The clock the marker scopes read (nanoseconds); nullptr restores the steady clock. Tests freeze it
    // so that a scope adds nothing of the machine's own load to the times they inject.
    using MarkerClock = std::int64_t (*)();
    static void SetMarkerClock(MarkerClock clock);

    static void SetCounter(std::string_view name, std::int64_t value);
    // Adds elapsed nanoseconds to a marker of the current frame (nothing while disabled).
    static void AddMarkerTime(std::string_view name, std::int64_t nanoseconds);
    // The Player calls it as a frame begins.
    static void BeginFrame();
    // The last finished frame's value of a counter or marker (ns); 0 when none.
    static std::int64_t LastValue(std::string_view name);
    // Clears every figure, disables markers and restores the steady clock.
    static void Reset();
};

// Times a marker for the scope's life (when markers are enabled).
class ProfilerMarkerScope {
public:
    explicit ProfilerMarkerScope(const char* name);
    ~ProfilerMarkerScope();
    ProfilerMarkerScope(const ProfilerMarkerScope&) = delete;
    ProfilerMarkerScope& operator=(const ProfilerMarkerScope&) = delete;

private:
    const char* name_;
    std::int64_t begin_ = -1;
};

}  // namespace engine
