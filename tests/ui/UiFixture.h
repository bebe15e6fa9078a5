/*
 * Gives each UI test a fresh screen, player and log capture, and small builders for the objects it
 * clicks on. A test builds its tree with the Make functions or from a template, runs a frame,
 * sends input through UiDriver and flushes before it checks the outcome. SetUp must have run
 * before any of the helpers, since Frame works on the player created there. TearDown undoes this
 * in reverse, so the player is gone before the screen settings are reset.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "GameObject.h"
#include "Input/InputSystem.h"
#include "LogCapture.h"
#include "Player.h"
#include "Screen.h"
#include "UI/Canvas.h"
#include "UI/EventSystem.h"
#include "UI/GraphicRaycaster.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "UI/StandaloneInputModule.h"
#include "UI/UiDriver.h"
#include "UI/UiTypes.h"

namespace uitest {

// An 800 x 600 screen, a Player on a manual clock, the UI types registered, logs captured.
class UiTest : public ::testing::Test {
protected:
    // Screen and types are ready before the player starts. The pointer kind is set for each test
    // because it is kept by UiDriver, and a test may have switched it to touch.
    void SetUp() override {
        engine::ScreenSettings screen;
        screen.width = 800;
        screen.height = 600;
        engine::Screen::Configure(screen);
        engine::UiTypes::RegisterAll();
        player.emplace(engine::PlayerOptions{});
        engine::UiDriver::SetPointer(engine::UiDriver::Pointer::Mouse);
    }
    void TearDown() override {
        player.reset();
        engine::Screen::Reset();
    }

    void Frame(int n = 1) { player->RunFrames(n); }
    // Lets the queued input play out. UiDriver calls such as Click are checked only after this.
    void Flush() { engine::UiDriver::RunUntilIdle(); }

    // A root canvas with a raycaster, and an event system with its module.
    std::shared_ptr<engine::GameObject> MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        auto go = engine::GameObject::Create(name, nullptr, engine::TransformKind::Rect);
        go->AddComponent<engine::Canvas>()->setSortingOrder(sortingOrder);
        go->AddComponent<engine::GraphicRaycaster>();
        // Made only when there is none, so a second canvas shares the existing event system.
        if (!engine::EventSystem::current()) {
            auto es = engine::GameObject::Create("EventSystem");
            es->AddComponent<engine::EventSystem>();
            es->AddComponent<engine::StandaloneInputModule>();
        }
        return go;
    }

    // A UI object of the given size at the given anchored position (centre anchors and pivot).
    static std::shared_ptr<engine::GameObject> MakeRect(const std::string& name,
                                                        const std::shared_ptr<engine::GameObject>& parent,
                                                        engine::Vector2 position, engine::Vector2 size) {
        // A null parent creates the object at the root.
        auto go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr, engine::TransformKind::Rect);
        auto rt = Rect(*go);
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(position);
        return go;
    }

    // The same with an Image, so it takes pointer hits.
    static std::shared_ptr<engine::GameObject> MakeImage(const std::string& name,
                                                         const std::shared_ptr<engine::GameObject>& parent,
                                                         engine::Vector2 position, engine::Vector2 size) {
        auto go = MakeRect(name, parent, position, size);
        go->AddComponent<engine::Image>();
        return go;
    }

public:
    // Null when the object has a plain transform, so use it on objects created with
    // TransformKind::Rect.
    static std::shared_ptr<engine::RectTransform> Rect(const engine::GameObject& go) {
        return std::dynamic_pointer_cast<engine::RectTransform>(go.transform());
    }

protected:
    // Declared before the player and so destroyed after it.
    engine::LogCapture logs;
    std::optional<engine::Player> player;
};

}  // namespace uitest
