#include "IMGUI/GUILayoutUtility.h"

#include <algorithm>

#include "IMGUI/GUI.h"
#include "IMGUI/GuiState.h"

namespace engine {

namespace {

struct Sizing {
    float width = 0.0f, height = 0.0f;
    bool stretchW = false, stretchH = false;
    float minW = 0.0f, maxW = 1e9f, minH = 0.0f, maxH = 1e9f;
    bool fixedW = false, fixedH = false;
};

Sizing Apply(Vector2 size, const GUIStyle& style, std::initializer_list<GUILayoutOption> options) {
    Sizing s;
    s.width = size.x;
    s.height = size.y;
    s.stretchW = style.stretchWidth && style.fixedWidth <= 0.0f;
    s.stretchH = style.stretchHeight && style.fixedHeight <= 0.0f;
    s.fixedW = style.fixedWidth > 0.0f;
    s.fixedH = style.fixedHeight > 0.0f;
    for (const auto& o : options) {
        switch (o.type) {
            case GUILayoutOption::Type::FixedWidth:
                s.width = o.value;
                s.fixedW = true;
                s.stretchW = false;
                break;
            case GUILayoutOption::Type::FixedHeight:
                s.height = o.value;
                s.fixedH = true;
                s.stretchH = false;
                break;
            case GUILayoutOption::Type::MinWidth:
                s.minW = o.value;
                break;
            case GUILayoutOption::Type::MaxWidth:
                s.maxW = o.value;
                break;
            case GUILayoutOption::Type::MinHeight:
                s.minH = o.value;
                break;
            case GUILayoutOption::Type::MaxHeight:
                s.maxH = o.value;
                break;
            case GUILayoutOption::Type::StretchWidth:
                s.stretchW = o.value != 0.0f;
                break;
            case GUILayoutOption::Type::StretchHeight:
                s.stretchH = o.value != 0.0f;
                break;
        }
    }
    return s;
}

GuiState::LayoutGroup& Top() {
    GuiState& s = GuiState::Active();
    if (s.layout.empty()) s.BeginPass();
    return s.layout.back();
}

float Inner(const GuiState::LayoutGroup& g, int axis) {
    return axis == 0 ? g.area.width - static_cast<float>(g.padding.horizontal())
                     : g.area.height - static_cast<float>(g.padding.vertical());
}

// Size along the group's axis for a stretching item.
float StretchShare(const GuiState::LayoutGroup& g, int along) {
    const auto& cache = GuiState::Get().cache;
    float inner = Inner(g, along);
    auto it = cache.find(g.id);
    if (it != cache.end() && it->second.stretchCount > 0) {
        return std::max(0.0f, (inner - it->second.fixedTotal) / static_cast<float>(it->second.stretchCount));
    }
    return std::max(0.0f, inner - g.cursor);
}

// Places an item of the given sizing in the top group; returns its rectangle.
Rect Place(Sizing z, const RectOffset& margin, const GUIStyle* wrapStyle, const GUIContent* content) {
    GuiState& s = GuiState::Get();
    GuiState::LayoutGroup& g = Top();
    int along = g.vertical ? 1 : 0;
    int cross = 1 - along;
    int marginStart = along == 0 ? margin.left : margin.top;
    int marginEnd = along == 0 ? margin.right : margin.bottom;
    float spacing = g.hasItems ? static_cast<float>(std::max(g.lastMargin, marginStart)) : 0.0f;
    float pos = g.cursor + spacing;

    // Margins separate neighbours; at the group's edges the padding alone counts.
    float crossInner = Inner(g, cross);
    bool stretchCross = cross == 0 ? z.stretchW : z.stretchH;
    float crossSize = cross == 0 ? z.width : z.height;
    if (stretchCross) crossSize = std::max(0.0f, crossInner);
    if (cross == 0) {
        crossSize = std::clamp(crossSize, z.minW, std::max(z.minW, z.maxW));
    } else {
        crossSize = std::clamp(crossSize, z.minH, std::max(z.minH, z.maxH));
    }

    bool stretchAlong = along == 0 ? z.stretchW : z.stretchH;
    float alongSize = along == 0 ? z.width : z.height;
    if (stretchAlong) {
        alongSize = StretchShare(g, along);
        ++g.stretchCount;
        g.fixedTotal += spacing;
    } else {
        g.fixedTotal += alongSize + spacing;
    }
    if (along == 0) {
        alongSize = std::clamp(alongSize, z.minW, std::max(z.minW, z.maxW));
    } else {
        alongSize = std::clamp(alongSize, z.minH, std::max(z.minH, z.maxH));
    }

    float width = along == 0 ? alongSize : crossSize;
    float height = along == 1 ? alongSize : crossSize;
    // Wrapped text is as tall as its width needs.
    if (wrapStyle && content && wrapStyle->wordWrap && !z.fixedH) {
        height = std::max(height, wrapStyle->CalcHeight(*content, width));
        if (along == 1) alongSize = height;
    }
    float x = g.area.x + static_cast<float>(g.padding.left) + (along == 0 ? pos : 0.0f);
    float y = g.area.y + static_cast<float>(g.padding.top) + (along == 1 ? pos : 0.0f);
    g.cursor = pos + alongSize;
    g.lastMargin = marginEnd;
    g.hasItems = true;
    g.crossUsed = std::max(g.crossUsed, along == 0 ? height : width);
    s.lastRect = {x, y, width, height};
    return s.lastRect;
}

void FinishGroup(GuiState& s) {
    GuiState::LayoutGroup g = s.layout.back();
    s.layout.pop_back();
    GuiState::LayoutCache c;
    c.fixedTotal = g.fixedTotal;
    c.stretchCount = g.stretchCount;
    c.contentAlong = g.cursor;
    c.contentCross = g.crossUsed;
    s.nextCache[g.id] = c;
}

}  // namespace

Rect GUILayoutUtility::GetRect(const GUIContent& content, const GUIStyle& style,
                               std::initializer_list<GUILayoutOption> options) {
    GuiState::Active();
    Sizing z = Apply(style.CalcSize(content), style, options);
    return Place(z, style.margin, &style, &content);
}

Rect GUILayoutUtility::GetRect(float width, float height, std::initializer_list<GUILayoutOption> options) {
    GuiState::Active();
    GUIStyle plain;
    plain.stretchWidth = false;
    Sizing z = Apply({width, height}, plain, options);
    return Place(z, {}, nullptr, nullptr);
}

Rect GUILayoutUtility::GetLastRect() { return GuiState::Get().lastRect; }

void GUILayoutUtility::BeginGroup(bool vertical, const GUIStyle& style,
                                  std::initializer_list<GUILayoutOption> options) {
    GuiState::Active();
    GuiState& s = GuiState::Get();
    bool parentVertical = Top().vertical;
    int id = s.nextLayoutId++;
    auto it = s.cache.find(id);
    // The group's size from the previous frame, so it can be placed as one item.
    Vector2 size;
    if (it != s.cache.end()) {
        float along = it->second.contentAlong, crossUsed = it->second.contentCross;
        size = vertical ? Vector2(crossUsed, along) : Vector2(along, crossUsed);
        size += Vector2(static_cast<float>(style.padding.horizontal()), static_cast<float>(style.padding.vertical()));
    }
    GUIStyle holder = style;
    // A group fills the width of a vertical parent; in a row it takes its content's width.
    holder.stretchWidth = parentVertical;
    holder.stretchHeight = false;
    Sizing z = Apply(size, holder, options);
    Rect r = Place(z, style.margin, nullptr, nullptr);
    // Stretching children may use the parent's remaining height.
    const GuiState::LayoutGroup& parent = s.layout.back();
    float top = r.y - (parent.area.y + static_cast<float>(parent.padding.top));
    if (!z.fixedH) r.height = std::max(r.height, Inner(parent, 1) - (parentVertical ? top : 0.0f));
    if (style.normal.background) GUI::Box(r, GUIContent(), style);
    GuiState::LayoutGroup g;
    g.id = id;
    g.vertical = vertical;
    g.area = r;
    g.padding = style.padding;
    s.layout.push_back(g);
}

void GUILayoutUtility::EndGroup(bool) {
    GuiState& s = GuiState::Get();
    if (s.layout.size() < 2) return;
    GuiState::LayoutGroup g = s.layout.back();
    FinishGroup(s);
    // The parent advances by the group's real size, not the estimate it was placed with.
    GuiState::LayoutGroup& parent = s.layout.back();
    float usedW = (g.vertical ? g.crossUsed : g.cursor) + static_cast<float>(g.padding.horizontal());
    float usedH = (g.vertical ? g.cursor : g.crossUsed) + static_cast<float>(g.padding.vertical());
    float realAlong = parent.vertical ? usedH : usedW;
    float realCross = parent.vertical ? usedW : usedH;
    float start = parent.vertical ? g.area.y - (parent.area.y + static_cast<float>(parent.padding.top))
                                  : g.area.x - (parent.area.x + static_cast<float>(parent.padding.left));
    float placed = parent.cursor - start;
    parent.fixedTotal += realAlong - placed;
    parent.cursor = start + realAlong;
    if (!parent.vertical) parent.crossUsed = std::max(parent.crossUsed, realCross);
    s.lastRect =
        parent.vertical ? Rect(g.area.x, g.area.y, g.area.width, usedH) : Rect(g.area.x, g.area.y, usedW, usedH);
}

void GUILayoutUtility::BeginArea(const Rect& screenRect) {
    GuiState::Active();
    GuiState& s = GuiState::Get();
    GUI::BeginGroup(screenRect);
    GuiState::LayoutGroup g;
    g.id = s.nextLayoutId++;
    g.vertical = true;
    g.area = {0.0f, 0.0f, screenRect.width, screenRect.height};
    g.area_ = true;
    s.layout.push_back(g);
}

void GUILayoutUtility::EndArea() {
    GuiState& s = GuiState::Get();
    if (s.layout.size() < 2 || !s.layout.back().area_) return;
    FinishGroup(s);
    GUI::EndGroup();
}

Vector2 GUILayoutUtility::BeginScrollContent(float width) {
    GuiState& s = GuiState::Get();
    GuiState::LayoutGroup g;
    g.id = s.nextLayoutId++;
    g.vertical = true;
    g.scroll = true;
    auto it = s.cache.find(g.id);
    float height = it != s.cache.end() ? it->second.contentAlong : 0.0f;
    g.area = {0.0f, 0.0f, width, std::max(height, 0.0f)};
    s.layout.push_back(g);
    return {width, height};
}

void GUILayoutUtility::EndScrollContent() {
    GuiState& s = GuiState::Get();
    if (s.layout.size() < 2 || !s.layout.back().scroll) return;
    FinishGroup(s);
}

void GUILayoutUtility::Space(float pixels) {
    GuiState::Active();
    GuiState::LayoutGroup& g = Top();
    g.cursor += pixels;
    g.fixedTotal += pixels;
}

void GUILayoutUtility::FlexibleSpace() {
    GuiState::Active();
    GuiState::LayoutGroup& g = Top();
    GUIStyle none;
    Sizing z;
    z.stretchW = !g.vertical;
    z.stretchH = g.vertical;
    Place(z, {}, nullptr, nullptr);
}

}  // namespace engine
