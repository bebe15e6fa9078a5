#pragma once

#include <memory>
#include "SceneRevision.h"
#include <vector>

#include "Behaviour.h"
#include "Color.h"
#include "Content/ISerializableComponent.h"
#include "UI/UIVertex.h"
#include "UI/VertexHelper.h"
#include "Vector2.h"

namespace engine {

class Canvas;
class RectTransform;

// Base of everything a canvas draws (Text, Image, RawImage). The mesh is built (OnPopulateMesh) in
// the UI step of the frame when the graphic changed or its rectangle was resized, and kept for
// readers; the software screen (Render/ScreenRenderer) draws graphics when something reads it. A graphic takes pointer hits (Raycast) when it is active and
// enabled, raycastTarget is set, it sits under a canvas, the point is inside its rectangle and
// inside every RectMask2D / Mask above it, and no CanvasGroup above it turns blocksRaycasts off.
// Template fields: color, raycastTarget. Main thread only.
class Graphic : public Behaviour, public ISerializableComponent {
public:
    ~Graphic() override;

    const Color& color() const { return color_; }
    void setColor(const Color& color);
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool value) {
        if (value != raycastTarget_) SceneRevision::Bump();
        raycastTarget_ = value;
    }
    // The alpha of the graphic's renderer (check marks fade it), besides the colour's.
    float rendererAlpha() const { return rendererAlpha_; }
    void SetRendererAlpha(float alpha);
    // Headless: the fade completes at once.
    void CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) { SetRendererAlpha(alpha); }
    // Colour alpha x renderer alpha x the CanvasGroups above.
    float effectiveAlpha() const;

    std::shared_ptr<RectTransform> rectTransform() const;
    // The nearest enabled canvas at or above the object; none when there is none.
    Canvas* canvas() const;

    virtual bool Raycast(Vector2 screenPoint) const;
    // Every condition of Raycast except the raycastTarget flag.
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // Also counted as a change of what the scene shows (SceneRevision).
    void SetVerticesDirty() { markDirty(); }
    void SetLayoutDirty() { markDirty(); }
    void SetAllDirty() { markDirty(); }
    bool verticesDirty() const { return verticesDirty_; }
    // Builds the mesh now.
    void Rebuild();
    // The UI step: rebuilds when dirty or resized.
    void RebuildIfNeeded();
    // The vertices of the last build.
    const std::vector<UIVertex>& mesh() const { return mesh_; }
    int triangleCount() const { return triangleCount_; }
    // What the graphic draws with: graphics sharing material and texture in a row make one
    // batch. None: the default UI material, or no texture.
    virtual const void* materialKey() const { return nullptr; }
    virtual const void* textureKey() const { return nullptr; }

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

protected:
    Graphic();
    // Fills the mesh; the default is one quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { SetAllDirty(); }

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    float rendererAlpha_ = 1.0f;
    bool verticesDirty_ = true;
    void markDirty() {
        verticesDirty_ = true;
        SceneRevision::Bump();
    }
    Vector2 builtSize_{-1.0f, -1.0f};
    std::vector<UIVertex> mesh_;
    int triangleCount_ = 0;
};

}  // namespace engine
