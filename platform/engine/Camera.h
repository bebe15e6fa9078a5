#pragma once

#include <memory>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "Physics/Ray.h"
#include "Vector3.h"

namespace engine {

// A camera looking along its transform's forward axis over the whole screen. Perspective by
// default (vertical fieldOfView in degrees), or orthographic (orthographicSize: half the view's
// height in world units). Template fields: fieldOfView, nearClipPlane, farClipPlane,
// orthographic, orthographicSize. Main thread only.
class Camera : public Behaviour, public ISerializableComponent {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // The first enabled camera of an active object tagged "MainCamera" (active scene first, then
    // the objects kept across loads); none when there is no such camera.
    static std::shared_ptr<Camera> main();

    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;

    // Screen width / height.
    float aspect() const;
    // The ray from the near plane through a screen point (pixels from the bottom-left; z is
    // ignored).
    Ray ScreenPointToRay(const Vector3& position) const;

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;
};

}  // namespace engine
