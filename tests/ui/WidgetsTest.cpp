// Toggles and groups, buttons, template-style event calls, scroll views.
#include <string>
#include <vector>

#include "UI/Button.h"
#include "UI/IEventTarget.h"
#include "UI/ScrollRect.h"
#include "UI/RectMask2D.h"
#include "UI/Toggle.h"
#include "UI/ToggleGroup.h"
#include "UI/VerticalLayoutGroup.h"
#include "UiFixture.h"

namespace uitest {
namespace {

using engine::UiDriver;
using engine::Vector2;

// Three toggles are first used alone and then joined to a group, so the same clicks show both
// behaviours. The log records every notification in order.
TEST_F(UiTest, TogglesFlipOnClickAndAGroupKeepsOneOn) {
    auto canvas = MakeCanvas();
    auto groupGo = MakeRect("Group", canvas, {}, {400, 400});
    auto group = groupGo->AddComponent<engine::ToggleGroup>();
    std::vector<std::shared_ptr<engine::Toggle>> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        // The centres lie at 100, 0 and -100 with a height of 40, so no toggle covers another.
        auto go =
            MakeImage("T" + std::to_string(i), groupGo, {0.0f, 100.0f - 100.0f * static_cast<float>(i)}, {80, 40});
        auto t = go->AddComponent<engine::Toggle>();
        auto mark = MakeImage("Check", go, {}, {10, 10});
        // The mark sits in the middle of the toggle, right where the click lands, so it must not
        // take the hit.
        mark->GetComponent<engine::Image>()->setRaycastTarget(false);
        t->setGraphic(mark->GetComponent<engine::Image>());
        // The index is captured by value, as the loop variable is gone when the listener runs; the
        // log is captured by reference.
        t->onValueChanged().AddListener(
            [&log, i](bool on) { log.push_back("T" + std::to_string(i) + (on ? ":on" : ":off")); });
        toggles.push_back(t);
    }
    // Without the group: a click flips, and the check mark follows.
    ASSERT_TRUE(UiDriver::Click("Canvas/Group/T0"));
    Flush();
    EXPECT_TRUE(toggles[0]->isOn());
    // The mark is shown and hidden through the renderer's alpha, not by deactivating its object.
    EXPECT_EQ(toggles[0]->graphic()->rendererAlpha(), 1.0f);
    ASSERT_TRUE(UiDriver::Click("Canvas/Group/T0"));
    Flush();
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(toggles[0]->graphic()->rendererAlpha(), 0.0f);

    // All toggles are off at this point. The log is cleared so that it holds only what happens
    // within the group.
    for (auto& t : toggles) t->setGroup(group);
    log.clear();
    UiDriver::Click("Canvas/Group/T1");
    Flush();
    UiDriver::Click("Canvas/Group/T2");
    Flush();
    UiDriver::Click("Canvas/Group/T2");  // the last one on stays on
    Flush();
    // Switching to T2 reports T1:off before T2:on. The third click leaves T2 on but still
    // notifies, which gives the second T2:on.
    EXPECT_EQ(log, (std::vector<std::string>{"T1:on", "T1:off", "T2:on", "T2:on"}));
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[2].get());
    // With this set, the same click that was refused before now turns the last toggle off.
    group->allowSwitchOff = true;
    UiDriver::Click("Canvas/Group/T2");
    Flush();
    EXPECT_FALSE(group->AnyTogglesOn());
}

// A view component that template calls reach by method name.
class View : public engine::Behaviour, public engine::IEventTarget {
public:
    std::vector<std::string> calls;
    // Records the call with its argument as text. An argument that is neither bool nor string
    // leaves the brackets empty, hence "OnOk()". An unknown name returns false and leaves no
    // record.
    bool InvokeEventMethod(std::string_view method, const engine::EventArgument& arg) override {
        if (method != "OnOk" && method != "OnToggle") return false;
        std::string a;
        if (auto* b = std::get_if<bool>(&arg)) a = *b ? "true" : "false";
        if (auto* s = std::get_if<std::string>(&arg)) a = *s;
        calls.push_back(std::string(method) + "(" + a + ")");
        return true;
    }
};

TEST_F(UiTest, PersistentCallsReachTheirTargetsAndNotInteractableButtonsDoNothing) {
    auto canvas = MakeCanvas();
    auto view = canvas->AddComponent<View>();
    auto go = MakeImage("Ok", canvas, {}, {100, 40});
    auto button = go->AddComponent<engine::Button>();
    button->onClick().AddPersistentCall(engine::PersistentCall(view, "OnOk"));
    // The view refuses this name. The calls after it must still run, which the hidden object at
    // the end proves.
    button->onClick().AddPersistentCall(engine::PersistentCall(view, "Missing"));
    int code = 0;
    button->onClick().AddListener([&] { ++code; });
    auto hideMe = MakeRect("HideMe", canvas, {300, 0}, {10, 10});
    // Here the target is a game object, not a component, and the call carries its own argument.
    button->onClick().AddPersistentCall(engine::PersistentCall(hideMe, "SetActive", false));

    UiDriver::Click("Canvas/Ok");
    Flush();
    EXPECT_EQ(view->calls, std::vector<std::string>{"OnOk()"});
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(hideMe->activeSelf());
    EXPECT_TRUE(logs.Contains("has no method 'Missing'"));

    // The click is still sent, but neither the listener nor the template calls may run.
    button->setInteractable(false);
    UiDriver::Click("Canvas/Ok");
    Flush();
    EXPECT_EQ(code, 1);
    button->setInteractable(true);
    // Removes the listeners added in code and leaves the persistent calls. The view's count of 2
    // comes from the first and the last click, so the disabled button added none.
    button->onClick().RemoveAllListeners();
    UiDriver::Click("Canvas/Ok");
    Flush();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(view->calls.size(), 2u);  // template calls stay
}

TEST_F(UiTest, DraggingAScrollViewMovesItsContentWithinBounds) {
    auto canvas = MakeCanvas();
    auto view = MakeImage("View", canvas, {}, {200, 200});
    view->AddComponent<engine::RectMask2D>();
    auto scroll = view->AddComponent<engine::ScrollRect>();
    auto content = MakeRect("Content", view, {}, {200, 600});
    auto crt = Rect(*content);
    // The content is stretched across the top edge with its pivot there, so y = 0 means scrolled
    // to the top and a growing y moves further down. The size is set after the anchors because it
    // is relative to them: a width of 0 now means as wide as the view.
    crt->setAnchorMin({0, 1});
    crt->setAnchorMax({1, 1});
    crt->setPivot({0.5f, 1.0f});
    crt->setSizeDelta({0, 600});
    crt->setAnchoredPosition({0, 0});
    scroll->setContent(crt);
    scroll->horizontal = false;
    // Clamping without inertia leaves the content exactly where the drag put it, so the positions
    // can be checked as exact numbers.
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    std::vector<Vector2> changes;
    scroll->onValueChanged().AddListener([&](Vector2 v) { changes.push_back(v); });
    Frame();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // at the top

    // Drag up by 150 in three moves: the drag starts after the first (past the threshold), the
    // content follows the other two.
    UiDriver::Drag({400, 250}, {400, 400}, 3);
    Flush();
    // Each move is 50 long and two of them count, which gives 100. Out of a range of 600 - 200 =
    // 400 this is a quarter, and as 1 is the top, the position reads 0.75.
    EXPECT_FLOAT_EQ(crt->anchoredPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);
    ASSERT_FALSE(changes.empty());
    // Past the end it stops: 400 is as far as 600 over 200 goes.
    UiDriver::Drag({400, 210}, {400, 710}, 5);
    Flush();
    // Four of the five moves of 100 count, so the content would go from 100 to 500 and is held at
    // 400.
    EXPECT_FLOAT_EQ(crt->anchoredPosition().y, 400.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    // Takes effect at once, without a frame in between.
    scroll->setVerticalNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(crt->anchoredPosition().y, 0.0f);
}

TEST_F(UiTest, AnElasticScrollViewEasesBackAfterADrag) {
    auto canvas = MakeCanvas();
    auto view = MakeImage("View", canvas, {}, {200, 200});
    auto scroll = view->AddComponent<engine::ScrollRect>();
    // As large as the view, so there is no room to scroll and any offset is pure stretch.
    auto content = MakeRect("Content", view, {}, {200, 200});
    scroll->setContent(Rect(*content));
    scroll->inertia = false;
    UiDriver::Drag({400, 300}, {400, 400}, 2);
    Flush();
    float stretched = Rect(*content)->anchoredPosition().y;
    EXPECT_GT(stretched, 0.0f);
    EXPECT_LT(stretched, 100.0f);  // less than the finger moved
    // The pull weakens as the content nears its place, so after 60 frames it is compared with a
    // small tolerance.
    Frame(60);
    EXPECT_NEAR(Rect(*content)->anchoredPosition().y, 0.0f, 0.05f);
}

// A dialog that carries its own event system and closes itself from a button: the press that
// closes it must not run on pointer data freed when the module was disabled.
TEST_F(UiTest, AButtonThatClosesTheDialogHoldingTheEventSystemIsSafe) {
    // Both kinds of pointer are tried, each with a new dialog.
    for (auto pointer : {UiDriver::Pointer::Mouse, UiDriver::Pointer::Touch}) {
        UiDriver::SetPointer(pointer);
        auto dialog = engine::GameObject::Create("Dialog", nullptr, engine::TransformKind::Rect);
        dialog->AddComponent<engine::Canvas>();
        dialog->AddComponent<engine::GraphicRaycaster>();
        // A child of the dialog, so deactivating the dialog also disables the module that is
        // handling the click.
        auto es = engine::GameObject::Create("EventSystem", dialog->transform());
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
        auto ok = MakeImage("Ok", dialog, {}, {100, 40});
        int clicks = 0;
        ok->AddComponent<engine::Button>()->onClick().AddListener([&] {
            ++clicks;
            dialog->SetActive(false);
        });
        Frame();

        ASSERT_TRUE(UiDriver::Click("Dialog/Ok"));
        Flush();
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(dialog->activeSelf());

        dialog->SetActive(true);  // shown again, it answers taps again
        Frame();
        ASSERT_TRUE(UiDriver::Click("Dialog/Ok"));
        Flush();
        EXPECT_EQ(clicks, 2);
        // Destroyed at once, so the next round finds its own object under the path Dialog/Ok and
        // not this one.
        engine::Object::DestroyImmediate(dialog);
        Frame();
    }
}

}  // namespace
}  // namespace uitest
