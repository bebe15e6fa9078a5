// The recording immediate-mode GUI: drawing, clicking by label, fields, layout, scroll views.
#include <functional>
#include <string>

#include "Behaviour.h"
#include "IMGUI/Event.h"
#include "IMGUI/GUI.h"
#include "IMGUI/GUILayout.h"
#include "IMGUI/GUIUtility.h"
#include "IMGUI/GuiRecording.h"
#include "UI/ScreenTextView.h"
#include "UiFixture.h"

namespace uitest {
namespace {

using engine::GUI;
using engine::GUIContent;
using engine::GUILayout;
using engine::GuiRecord;
using engine::GuiRecording;
using engine::UiDriver;

// Runs a function as its OnGUI.
class Drawer : public engine::Behaviour {
public:
    std::function<void()> draw;

protected:
    void OnGUI() override {
        if (draw) draw();
    }
};

std::shared_ptr<Drawer> AddDrawer(std::function<void()> draw) {
    auto go = engine::GameObject::Create("Gui");
    auto d = go->AddComponent<Drawer>();
    d->draw = std::move(draw);
    return d;
}

TEST_F(UiTest, ButtonsRecordAndFireOnReleaseOverThemByLabel) {
    int ok = 0, off = 0;
    bool enabled = false;
    AddDrawer([&] {
        GUI::Box({10, 10, 300, 200}, "Pick a server");
        if (GUI::Button({20, 40, 100, 30}, "OK")) ++ok;
        GUI::setEnabled(enabled);
        if (GUI::Button({20, 80, 100, 30}, "Later")) ++off;
        GUI::setEnabled(true);
    });
    Frame(2);
    const GuiRecording& rec = GuiRecording::Last();
    ASSERT_EQ(rec.items.size(), 3u);
    EXPECT_EQ(rec.items[0].kind, GuiRecord::Kind::Box);
    EXPECT_EQ(rec.items[1].rect, engine::Rect(20, 40, 100, 30));
    EXPECT_FALSE(rec.FindButton("Later")->enabled);

    ASSERT_TRUE(UiDriver::ClickGuiButton("OK"));
    Flush();
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(UiDriver::ClickGuiButton("Later"));
    EXPECT_FALSE(UiDriver::ClickGuiButton("Nope"));
    // Pressed on OK, released away from it: no click.
    UiDriver::Drag(engine::GUIUtility::GUIToScreenPoint({70, 55}), {700, 10}, 1);
    Flush();
    EXPECT_EQ(ok, 1);
    enabled = true;
    Frame();
    ASSERT_TRUE(UiDriver::ClickGuiButton("Later"));
    Flush();
    EXPECT_EQ(off, 1);
}

TEST_F(UiTest, TextFieldsTakeFocusAndTypingAndTogglesFlip) {
    std::string name = "ab", password;
    bool on = false;
    AddDrawer([&] {
        name = GUI::TextField({10, 10, 200, 30}, name, 5);
        password = GUI::PasswordField({10, 50, 200, 30}, password, U'*');
        on = GUI::Toggle({10, 90, 200, 30}, on, "Remember");
    });
    Frame();
    ASSERT_TRUE(UiDriver::TypeGuiField(0, "cdefg"));
    Flush();
    EXPECT_EQ(name, "abcde");  // at most five
    engine::InputSystem::QueueKey(engine::Key::Backspace, true);
    engine::InputSystem::QueueKey(engine::Key::Backspace, false);
    Flush();
    Frame();
    EXPECT_EQ(name, "abcd");
    UiDriver::TypeGuiField(1, "pw");
    Flush();
    EXPECT_EQ(password, "pw");
    EXPECT_EQ(GuiRecording::Last().OfKind(GuiRecord::Kind::TextField)[1]->text, "**");
    UiDriver::ClickGuiButton("Remember");
    Flush();
    EXPECT_TRUE(on);
    std::string view = engine::ScreenTextView::Render();
    EXPECT_NE(view.find("TextField \"**\" (focused)"), std::string::npos) << view;
    EXPECT_NE(view.find("Toggle [x] \"Remember\""), std::string::npos) << view;
}

TEST_F(UiTest, CalcSizeUsesTheTextMetricAndLayoutPlacesControlsInGroups) {
    engine::GUIStyle style;
    style.fontSize = 20;
    style.padding = {10, 10, 5, 5};
    EXPECT_EQ(style.CalcSize(GUIContent("abcd")), engine::Vector2(40 + 20, 24 + 10));
    style.wordWrap = true;
    EXPECT_EQ(style.CalcHeight(GUIContent("abcd abcd"), 70), 48.0f + 10);

    AddDrawer([&] {
        GUILayout::BeginArea({100, 100, 400, 300});
        GUILayout::Label("Title", {GUILayout::Height(30)});
        GUILayout::BeginHorizontal();
        GUILayout::Label("Search:", {GUILayout::Width(80)});
        GUILayout::TextField("");
        GUILayout::EndHorizontal();
        GUILayout::BeginHorizontal();
        GUILayout::Button("Confirm");
        GUILayout::Button("Close");
        GUILayout::EndHorizontal();
        GUILayout::EndArea();
    });
    Frame(2);  // stretching shares settle from the previous frame
    const auto& items = GuiRecording::Last().items;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].rect, engine::Rect(100, 100, 400, 30));
    const engine::Rect& search = items[1].rect;
    const engine::Rect& field = items[2].rect;
    EXPECT_EQ(search.x, 100.0f);
    EXPECT_EQ(search.width, 80.0f);
    EXPECT_GT(search.y, 130.0f);
    EXPECT_EQ(field.x, search.xMax() + 4);  // margins between them
    EXPECT_EQ(field.xMax(), 500.0f);        // the field takes the rest of the row
    const engine::Rect& confirm = items[3].rect;
    const engine::Rect& close = items[4].rect;
    EXPECT_GT(confirm.y, field.y);
    EXPECT_FLOAT_EQ(confirm.width, close.width);  // two stretching buttons share the row
    EXPECT_FLOAT_EQ(close.xMax(), 500.0f);
}

TEST_F(UiTest, ScrollViewsClipAndScrollTheirContent) {
    engine::Vector2 scroll;
    int clicked = -1;
    AddDrawer([&] {
        scroll = GUI::BeginScrollView({0, 0, 200, 100}, scroll, {0, 0, 200, 400});
        for (int i = 0; i < 8; ++i) {
            if (GUI::Button({0, 50.0f * static_cast<float>(i), 200, 50}, "Item " + std::to_string(i))) clicked = i;
        }
        GUI::EndScrollView();
    });
    Frame();
    EXPECT_TRUE(GuiRecording::Last().FindButton("Item 1") != nullptr);
    EXPECT_EQ(GuiRecording::Last().FindButton("Item 2"), nullptr);  // drawn but clipped away
    // The wheel over it scrolls by 20 per unit, clamped to the content.
    engine::InputSystem::QueueMouseMove(engine::GUIUtility::GUIToScreenPoint({100, 50}));
    engine::InputSystem::QueueScroll({0, -6});
    Flush();
    Frame();
    EXPECT_EQ(scroll.y, 120.0f);
    ASSERT_NE(GuiRecording::Last().FindButton("Item 3"), nullptr);
    UiDriver::ClickGuiButton("Item 3");
    Flush();
    EXPECT_EQ(clicked, 3);
    engine::InputSystem::QueueScroll({0, -100});
    Flush();
    Frame();
    EXPECT_EQ(scroll.y, 300.0f);
}

TEST_F(UiTest, ABehaviourSeesTheEventAndUsedEventsAreNotSeenAgain) {
    std::vector<std::string> seen;
    AddDrawer([&] {
        engine::Event& e = engine::Event::current();
        if (e.type() == engine::EventType::MouseDown) {
            seen.push_back("down@" + std::to_string(static_cast<int>(e.mousePosition.x)) + "," +
                           std::to_string(static_cast<int>(e.mousePosition.y)));
            e.Use();
        }
        GUI::Button({0, 0, 800, 600}, "Everything");
    });
    Frame();
    engine::InputSystem::QueueMouseMove({30, 500});
    engine::InputSystem::QueueMouseButton(0, true);
    engine::InputSystem::QueueMouseButton(0, false);
    Flush();
    Frame(2);
    EXPECT_EQ(seen, std::vector<std::string>{"down@30,100"});  // GUI coordinates: y from the top
    EXPECT_EQ(engine::GUIUtility::hotControl(), 0);
}

}  // namespace
}  // namespace uitest
