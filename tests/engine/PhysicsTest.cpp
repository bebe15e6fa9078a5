// The camera's screen rays, physics ray casts over box and sphere colliders, and the type
// registry's named properties.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Camera.h"
#include "EngineFixture.h"
#include "GameObject.h"
#include "Physics/Collider.h"
#include "Physics/Physics.h"
#include "Quaternion.h"
#include "Screen.h"
#include "TypeRegistry.h"

namespace {

using engine::Vector3;

class PhysicsTest : public enginetest::EngineTest {
protected:
    std::shared_ptr<engine::Camera> MainCamera(Vector3 position, Vector3 euler = {}) {
        auto go = engine::GameObject::Create("Main Camera");
        go->setTag(engine::Camera::kMainCameraTag);
        go->transform()->setPosition(position);
        go->transform()->setEulerAngles(euler);
        return go->AddComponent<engine::Camera>();
    }

    std::shared_ptr<engine::GameObject> Box(const std::string& name, Vector3 position, Vector3 size) {
        auto go = engine::GameObject::Create(name);
        go->transform()->setPosition(position);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }

    std::string HitName(const engine::Ray& ray, float maxDistance = 1000.0f,
                        int mask = engine::Physics::DefaultRaycastLayers) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(ray, hit, maxDistance, mask)) return "-";
        return hit.collider->gameObject()->name();
    }
};

TEST_F(PhysicsTest, MainCameraIsTheFirstEnabledTaggedOne) {
    EXPECT_EQ(engine::Camera::main(), nullptr);
    auto untagged = engine::GameObject::Create("Side")->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), nullptr);
    auto main = MainCamera({0, 0, 0});
    EXPECT_EQ(engine::Camera::main(), main);
    main->setEnabled(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    main->setEnabled(true);
    engine::Object::DestroyImmediate(main->gameObject());
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST_F(PhysicsTest, ScreenPointToRayGoesThroughThePixelOnTheNearPlane) {
    engine::ScreenSettings screen;  // 2400 x 1080
    engine::Screen::Configure(screen);
    auto camera = MainCamera({1, 2, -10});
    const auto centre = camera->ScreenPointToRay({1200, 540, 0});
    EXPECT_EQ(centre.direction, Vector3(0, 0, 1));
    EXPECT_EQ(centre.origin, Vector3(1, 2, -10 + camera->nearClipPlane));
    // The top edge of the screen is half the field of view up.
    const auto top = camera->ScreenPointToRay({1200, 1080, 0});
    EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * 180.0 / 3.14159265358979, 30.0, 1e-3);
    // The right edge by the aspect ratio.
    const auto right = camera->ScreenPointToRay({2400, 540, 0});
    EXPECT_NEAR(right.direction.x / right.direction.z, std::tan(30.0 * 3.14159265358979 / 180.0) * 2400.0 / 1080.0,
                1e-4);
    // Turned to look down, the centre ray goes down.
    camera->transform()->setEulerAngles({90, 0, 0});
    EXPECT_EQ(camera->ScreenPointToRay({1200, 540, 0}).direction, Vector3(0, -1, 0));
    camera->orthographic = true;
    camera->transform()->setEulerAngles({0, 0, 0});
    const auto ortho = camera->ScreenPointToRay({1200, 1080, 0});
    EXPECT_EQ(ortho.direction, Vector3(0, 0, 1));
    EXPECT_NEAR(ortho.origin.y, 2 + camera->orthographicSize, 1e-4);
    engine::Screen::Reset();
}

TEST_F(PhysicsTest, RaycastFindsTheNearestEnabledColliderOnTheMaskWithinTheDistance) {
    Box("Far", {0, 0, 20}, {4, 4, 1});
    Box("Near", {0, 0, 10}, {4, 4, 1});
    auto ball = engine::GameObject::Create("Ball");
    ball->transform()->setPosition({5, 0, 10});
    ball->transform()->setLocalScale({2, 2, 2});
    ball->AddComponent<engine::SphereCollider>()->radius = 0.5f;  // 1 unit after scale
    auto turned = Box("Turned", {-5, 0, 10}, {1, 1, 6});
    turned->transform()->setEulerAngles({0, 90, 0});  // long along x now
    struct Case {
        const char* name;
        engine::Ray ray;
        float maxDistance;
        const char* hit;
    };
    const std::vector<Case> cases = {
        {"nearest of two boxes", {{0, 0, 0}, {0, 0, 1}}, 1000, "Near"},
        {"beyond the distance", {{0, 0, 0}, {0, 0, 1}}, 9, "-"},
        {"scaled sphere", {{5, 0.9f, 0}, {0, 0, 1}}, 1000, "Ball"},
        {"past the scaled sphere", {{5, 1.1f, 0}, {0, 0, 1}}, 1000, "-"},
        {"rotated box along its long side", {{-7.5f, 0, 0}, {0, 0, 1}}, 1000, "Turned"},
        {"rotated box misses where it was long before", {{-5, 0, 6.5f}, {0, 0, 1}}, 2.5f, "-"},
        {"rotated box further on", {{-5, 0, 6.5f}, {0, 0, 1}}, 3.5f, "Turned"},
        {"pointing away", {{0, 0, 0}, {0, 0, -1}}, 1000, "-"},
        {"starting inside", {{0, 0, 10}, {0, 1, 0}}, 1000, "Near"},
    };
    for (const auto& c : cases) EXPECT_EQ(HitName(c.ray, c.maxDistance), c.hit) << c.name;

    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4);
    EXPECT_EQ(hit.point, Vector3(0, 0, 9.5f));
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));

    auto near = engine::GameObject::Find("Near");
    near->setLayer(engine::Physics::IgnoreRaycastLayer);
    EXPECT_EQ(HitName({{0, 0, 0}, {0, 0, 1}}), "Far");
    EXPECT_EQ(HitName({{0, 0, 0}, {0, 0, 1}}, 1000, ~0), "Near");
    near->setLayer(0);
    near->GetComponent<engine::BoxCollider>()->setEnabled(false);
    EXPECT_EQ(HitName({{0, 0, 0}, {0, 0, 1}}), "Far");
    engine::GameObject::Find("Far")->SetActive(false);
    EXPECT_EQ(HitName({{0, 0, 0}, {0, 0, 1}}), "-");
}

class Named : public engine::Component {
public:
    std::string label = "hello";
};
class Other : public engine::Component {};

TEST_F(PhysicsTest, TypeRegistryReadsNamedPropertiesOfExactlyThatType) {
    engine::TypeRegistry::Register<Named>("Pkg.Named");
    engine::TypeRegistry::Register<Other>("Other");
    engine::TypeRegistry::RegisterProperty(
        "Pkg.Named", "label", [](const engine::Component& c) { return static_cast<const Named&>(c).label; });
    engine::TypeRegistry::RegisterProperty(
        "Pkg.Named", "boom", [](const engine::Component&) -> std::string { throw std::runtime_error("no"); });
    auto go = engine::GameObject::Create("x");
    auto named = go->AddComponent<Named>();
    auto other = go->AddComponent<Other>();
    EXPECT_EQ(engine::TypeRegistry::ReadProperty("Pkg.Named", *named, "label"), "hello");
    EXPECT_EQ(engine::TypeRegistry::ReadProperty("Pkg.Named", *named, "missing"), std::nullopt);
    EXPECT_EQ(engine::TypeRegistry::ReadProperty("Pkg.Named", *named, "boom"), std::nullopt);
    EXPECT_EQ(engine::TypeRegistry::ReadProperty("Pkg.Named", *other, "label"), std::nullopt);
    EXPECT_EQ(engine::TypeRegistry::ReadProperty("Pkg.Unknown", *named, "label"), std::nullopt);
    EXPECT_TRUE(engine::TypeRegistry::HasPackage("Pkg"));
    EXPECT_FALSE(engine::TypeRegistry::HasPackage("Pk"));
    EXPECT_FALSE(engine::TypeRegistry::HasPackage("Other"));
    engine::TypeRegistry::Unregister("Pkg.Named");
    engine::TypeRegistry::Unregister("Other");
    EXPECT_FALSE(engine::TypeRegistry::HasPackage("Pkg"));
}

}  // namespace
