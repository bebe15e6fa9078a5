#include "Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "GameObject.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Screen.h"
#include "Transform.h"
#include "UI/UiJson.h"

namespace engine {

std::shared_ptr<Camera> Camera::main() {
    for (const auto& scene : {SceneManager::GetActiveScene(), SceneManager::GetDontDestroyOnLoadScene()}) {
        if (!scene) continue;
        for (const auto& root : scene->GetRootGameObjects()) {
            if (!IsAlive(root) || !root->activeInHierarchy()) continue;
            for (const auto& camera : root->GetComponentsInChildren<Camera>()) {
                if (!IsAlive(camera) || !camera->enabled()) continue;
                auto object = camera->gameObject();
                if (object && object->CompareTag(kMainCameraTag) && !object->destroyPending()) return camera;
            }
        }
    }
    return nullptr;
}

float Camera::aspect() const {
    const int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
    const float w = static_cast<float>(std::max(Screen::width(), 1));
    const float h = static_cast<float>(std::max(Screen::height(), 1));
    const float nx = 2.0f * position.x / w - 1.0f;
    const float ny = 2.0f * position.y / h - 1.0f;
    auto t = transform();
    const Vector3 eye = t ? t->position() : Vector3::zero();
    const Quaternion rotation = t ? t->rotation() : Quaternion::identity();
    if (orthographic) {
        const Vector3 local{nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane};
        return Ray(eye + rotation * local, rotation * Vector3::forward());
    }
    const float halfHeight = std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    const Vector3 direction{nx * halfHeight * aspect(), ny * halfHeight, 1.0f};
    const Vector3 world = rotation * direction;
    return Ray(eye + world * nearClipPlane, world);
}

void Camera::Deserialize(const runtime::Json& fields, TemplateContext&) {
    UiJson::Read(fields, "fieldOfView", fieldOfView);
    UiJson::Read(fields, "nearClipPlane", nearClipPlane);
    UiJson::Read(fields, "farClipPlane", farClipPlane);
    UiJson::Read(fields, "orthographic", orthographic);
    UiJson::Read(fields, "orthographicSize", orthographicSize);
}

}  // namespace engine
