#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;

// The UI step of the frame (the Player's UiLayout phase, after LateUpdate): root canvases are
// sized to the screen, every canvas tree is laid out (LayoutRebuilder) and the meshes of changed
// graphics are rebuilt. Also the shared queries of draw order. Hooks itself into the running
// Player when the first canvas or graphic is enabled. Main thread only.
class UiSystem {
public:
    UiSystem() = delete;

    struct DrawnGraphic {
        Graphic* graphic = nullptr;
        int depth = 0;         // draw order within the root canvas, from 0
        int sortingOrder = 0;  // of the canvas it draws with
    };

    // What the UI step drew in its last run: a draw call per drawn graphic, a batch per run of
    // graphics sharing material and texture within a canvas, a set-pass call per distinct
    // material, and the meshes' vertices and triangles (also written to ProfilerStats).
    struct RenderCounters {
        std::int64_t setPassCalls = 0;
        std::int64_t drawCalls = 0;
        std::int64_t batches = 0;
        std::int64_t vertices = 0;
        std::int64_t triangles = 0;
    };

    static void EnsureInstalled();
    // Runs the UI step now (Canvas::ForceUpdateCanvases).
    static void UpdateCanvases();

    // The roots of the active scene, then those kept across loads.
    static std::vector<std::shared_ptr<GameObject>> SceneRoots();
    // Active and enabled root canvases, bottom first (sortingOrder, then hierarchy order).
    static std::vector<Canvas*> RootCanvases();
    // The active and enabled graphics drawn by a root canvas, bottom first.
    static std::vector<DrawnGraphic> GraphicsOf(Canvas& rootCanvas);
    // Some part of the rectangle is on the screen and inside every clipping mask above it.
    static bool IsOnScreen(const RectTransform& rect);
};

}  // namespace engine
