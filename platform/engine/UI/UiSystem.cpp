#include "UI/UiSystem.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "ProfilerStats.h"

#include "GameObject.h"
#include "Input/InputSystem.h"
#include "Input/PlayerHooks.h"
#include "Player.h"
#include "SceneManager.h"
#include "SceneRevision.h"
#include "Screen.h"
#include "UI/Canvas.h"
#include "UI/Graphic.h"
#include "UI/LayoutRebuilder.h"
#include "UI/RectMask2D.h"
#include "UI/RectTransform.h"

namespace engine {

namespace {

PlayerHooks& Hooks() {
    static PlayerHooks hooks(
        [](Player& player) { player.AddPhaseHook(FramePhase::UiLayout, [] { UiSystem::UpdateCanvases(); }); }, [] {});
    return hooks;
}

void CollectCanvases(const std::shared_ptr<GameObject>& go, std::vector<Canvas*>& out) {
    if (!go || go->destroyed() || !go->activeSelf()) return;
    if (auto c = go->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) {
        out.push_back(c.get());
        return;  // nested canvases draw with this one
    }
    for (const auto& child : go->transform()->children()) CollectCanvases(child->gameObject(), out);
}

void CollectGraphics(const std::shared_ptr<GameObject>& go, int sortingOrder,
                     std::vector<UiSystem::DrawnGraphic>& out) {
    if (!go || go->destroyed() || !go->activeSelf()) return;
    if (auto c = go->GetComponent<Canvas>();
        c && c->isActiveAndEnabled() && c->overrideSorting() && !c->isRootCanvas()) {
        sortingOrder = c->sortingOrder();
    }
    for (const auto& comp : go->components()) {
        auto* g = ComponentCast<Graphic>(comp.get());
        if (g && g->isActiveAndEnabled()) out.push_back({g, static_cast<int>(out.size()), sortingOrder});
    }
    for (const auto& child : go->transform()->children()) CollectGraphics(child->gameObject(), sortingOrder, out);
}

}  // namespace

void UiSystem::EnsureInstalled() {
    InputSystem::EnsureInstalled();
    Hooks().Ensure();
}

std::vector<std::shared_ptr<GameObject>> UiSystem::SceneRoots() {
    std::vector<std::shared_ptr<GameObject>> out;
    if (!Player::Current()) return out;
    for (const auto& scene : {SceneManager::GetActiveScene(), SceneManager::GetDontDestroyOnLoadScene()}) {
        if (!scene) continue;
        const auto& roots = scene->GetRootGameObjects();
        out.insert(out.end(), roots.begin(), roots.end());
    }
    return out;
}

namespace {

// The lists as found at one SceneRevision: any change to the hierarchy, to activity or enabled
// flags, to components or to canvas order counts there, so the lists hold until the revision
// moves (objects are freed only after their destruction was counted).
struct ListCache {
    std::uint64_t revision = 0;
    bool started = false;
    bool haveRoots = false;
    std::vector<Canvas*> roots;
    std::vector<std::pair<const Canvas*, std::vector<UiSystem::DrawnGraphic>>> graphics;

    void Sync() {
        const std::uint64_t now = SceneRevision::Current();
        if (started && now == revision) return;
        started = true;
        haveRoots = false;
        revision = now;
        roots.clear();
        graphics.clear();
    }
};

ListCache& Lists() {
    static ListCache cache;
    return cache;
}

}  // namespace

std::vector<Canvas*> UiSystem::RootCanvases() {
    ListCache& cache = Lists();
    cache.Sync();
    if (cache.haveRoots) return cache.roots;
    std::vector<Canvas*> out;
    for (const auto& root : SceneRoots()) CollectCanvases(root, out);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    if (SceneRevision::Current() == cache.revision) {
        cache.roots = out;
        cache.haveRoots = true;
    }
    return out;
}

std::vector<UiSystem::DrawnGraphic> UiSystem::GraphicsOf(Canvas& rootCanvas) {
    ListCache& cache = Lists();
    cache.Sync();
    for (const auto& [canvas, list] : cache.graphics) {
        if (canvas == &rootCanvas) return list;
    }
    std::vector<DrawnGraphic> out;
    CollectGraphics(rootCanvas.gameObject(), rootCanvas.sortingOrder(), out);
    // Graphics of nested canvases with their own order draw above or below the rest.
    std::stable_sort(out.begin(), out.end(),
                     [](const DrawnGraphic& a, const DrawnGraphic& b) { return a.sortingOrder < b.sortingOrder; });
    for (std::size_t i = 0; i < out.size(); ++i) out[i].depth = static_cast<int>(i);
    if (SceneRevision::Current() == cache.revision) cache.graphics.emplace_back(&rootCanvas, out);
    return out;
}

namespace {

// The scene revision at the end of the last pass. Every input of the layout (rectangles, the
// hierarchy, activity and enabled flags, layout settings, texts and sprites, the root rectangles
// set from the screen below) is counted there, and laying out the same inputs again gives the same
// rectangles, so while the revision holds there is nothing to lay out. Nor is there a mesh to
// build: a graphic is rebuilt when it was marked dirty or its rectangle changed size, and both
// count; so the pass's counters hold too. A pass that still moved something leaves a newer
// revision, and the next frame passes again.
struct LayoutState {
    bool laidOut = false;
    std::uint64_t revision = 0;
    UiSystem::RenderCounters counters;
};

LayoutState& Layout() {
    static LayoutState state;
    return state;
}

void PublishCounters(const UiSystem::RenderCounters& counters) {
    ProfilerStats::SetCounter(ProfilerStats::kDrawCalls, counters.drawCalls);
    ProfilerStats::SetCounter(ProfilerStats::kBatches, counters.batches);
    ProfilerStats::SetCounter(ProfilerStats::kSetPassCalls, counters.setPassCalls);
    ProfilerStats::SetCounter(ProfilerStats::kVertices, counters.vertices);
    ProfilerStats::SetCounter(ProfilerStats::kTriangles, counters.triangles);
}

}  // namespace

void UiSystem::UpdateCanvases() {
    UiSystem::RenderCounters counters;
    std::set<const void*> materials;
    const std::vector<Canvas*> canvases = RootCanvases();
    LayoutState& layout = Layout();
    bool layoutDue = !layout.laidOut || SceneRevision::Current() != layout.revision;
    if (!layoutDue) {
        // The screen may have changed size: the root rectangles follow it (a change counts).
        for (Canvas* c : canvases) c->UpdateRootRect();
        layoutDue = SceneRevision::Current() != layout.revision;
    }
    if (!layoutDue) {
        PublishCounters(layout.counters);
        return;
    }
    for (Canvas* c : canvases) {
        c->UpdateRootRect();
        if (auto rt = ComponentPointerCast<RectTransform>(c->transform())) {
            rt->ForceUpdateRectTransforms();
            LayoutRebuilder::RebuildTree(*rt);
        }
        const void* batchMaterial = nullptr;
        const void* batchTexture = nullptr;
        bool first = true;
        for (const auto& d : GraphicsOf(*c)) {
            d.graphic->RebuildIfNeeded();
            const void* material = d.graphic->materialKey();
            const void* texture = d.graphic->textureKey();
            ++counters.drawCalls;
            if (first || material != batchMaterial || texture != batchTexture) ++counters.batches;
            first = false;
            batchMaterial = material;
            batchTexture = texture;
            materials.insert(material);
            counters.vertices += static_cast<std::int64_t>(d.graphic->mesh().size());
            counters.triangles += d.graphic->triangleCount();
        }
    }
    counters.setPassCalls = static_cast<std::int64_t>(materials.size());
    layout.laidOut = true;
    layout.revision = SceneRevision::Current();
    layout.counters = counters;
    PublishCounters(counters);
}

bool UiSystem::IsOnScreen(const RectTransform& rect) {
    auto c = rect.GetWorldCorners();
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    Rect r = Rect::MinMaxRect(x0, y0, x1, y1);
    Rect screen(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    auto overlaps = [](const Rect& a, const Rect& b) {
        return a.xMax() >= b.xMin() && a.xMin() <= b.xMax() && a.yMax() >= b.yMin() && a.yMin() <= b.yMax();
    };
    if (!overlaps(r, screen)) return false;
    auto go = rect.gameObject();
    if (!go) return false;
    if (auto clip = RectMask2D::ClipRect(*go);
        clip && (clip->width <= 0.0f || clip->height <= 0.0f || !overlaps(r, *clip))) {
        return false;
    }
    return true;
}

}  // namespace engine
