// The event system's hit test and pointer events: order, raycast flags, groups, masks, triggers.
#include <string>
#include <vector>

#include "UI/Button.h"
#include "UI/CanvasGroup.h"
#include "UI/EventTrigger.h"
#include "UI/RectMask2D.h"
#include "UiFixture.h"

namespace uitest {
namespace {

using engine::EventTriggerType;
using engine::GameObject;
using engine::UiDriver;
using engine::Vector2;

// Turns the hit into a name, so that a miss can be compared like any other result.
std::string Hit(Vector2 p) {
    auto go = UiDriver::HitTest(p);
    return go ? go->name() : "none";
}

// Records the trigger events an object gets as "<name>:<kind>".
void Watch(const std::shared_ptr<GameObject>& go, std::vector<std::string>& log,
           std::initializer_list<EventTriggerType> kinds) {
    auto trigger = go->GetComponent<engine::EventTrigger>();
    // An existing trigger is reused and its entries are added to, so one object can be watched
    // more than once. The log is captured by reference and has to live as long as events can
    // arrive; the name is copied.
    if (!trigger) trigger = go->AddComponent<engine::EventTrigger>();
    for (EventTriggerType k : kinds) {
        engine::EventTrigger::Entry e;
        e.eventID = k;
        e.callback.AddListener([&log, name = go->name(), k](engine::BaseEventData&) {
            log.push_back(name + ":" + std::string(engine::to_string(k)));
        });
        trigger->triggers().push_back(std::move(e));
    }
}

TEST_F(UiTest, HitsTheTopMostGraphicAndHonoursRaycastFlagsGroupsAndMasks) {
    auto back = MakeCanvas("Back", 0);
    auto front = MakeCanvas("Front", 5);
    auto a = MakeImage("A", back, {0, 0}, {200, 200});
    auto b = MakeImage("B", back, {50, 0}, {200, 200});  // later sibling: drawn on top of A
    auto top = MakeImage("Top", front, {-150, 0}, {50, 50});
    auto clipper = MakeRect("Clip", back, {0, -200}, {100, 50});
    clipper->AddComponent<engine::RectMask2D>();
    auto clipped = MakeImage("Clipped", clipper, {0, 40}, {100, 100});  // half outside the mask

    // The rows run in order and their changes stay in force, so a row can rely on the ones before
    // it. Points are in screen pixels with the canvas centre at (400, 300): A covers x from 300 to
    // 500 and B from 350 to 550, so 420 lies in both and 320 in A only.
    struct Row {
        const char* what;
        std::function<void()> change;
        Vector2 point;
        const char* expected;
    } rows[] = {
        {"overlap: the later sibling", nullptr, {420, 300}, "B"},
        {"only A there", nullptr, {320, 300}, "A"},
        {"a canvas with a higher order is on top", nullptr, {250, 300}, "Top"},
        {"nothing", nullptr, {10, 10}, "none"},
        {"raycastTarget off passes through",
         [&] { b->GetComponent<engine::Image>()->setRaycastTarget(false); },
         {420, 300},
         "A"},
        {"a group not blocking raycasts passes through",
         [&] { a->AddComponent<engine::CanvasGroup>()->setBlocksRaycasts(false); },
         {420, 300},
         "none"},
        {"an inactive object is not hit", [&] { top->SetActive(false); }, {250, 300}, "none"},
        {"inside the mask", nullptr, {400, 110}, "Clipped"},
        {"outside the mask", nullptr, {400, 150}, "none"},
    };
    // B no longer takes raycasts when A's group stops blocking, which is why the same point then
    // gives "none" and not "B". For the mask, Clip spans y from 75 to 125 and Clipped from 90 to
    // 190: 110 is in both, while 150 is inside the image but cut off by the mask.
    for (const Row& r : rows) {
        if (r.change) r.change();
        EXPECT_EQ(Hit(r.point), r.expected) << r.what;
    }
}

TEST_F(UiTest, AParentGroupStopsBlockingUnlessAChildGroupIgnoresParents) {
    auto canvas = MakeCanvas();
    auto panel = MakeRect("Panel", canvas, {}, {400, 400});
    panel->AddComponent<engine::CanvasGroup>()->setBlocksRaycasts(false);
    auto inner = MakeImage("Inner", panel, {}, {100, 100});
    // The panel's group applies to its children too, so Inner is passed through although it has no
    // group of its own yet.
    EXPECT_EQ(Hit({400, 300}), "none");
    auto group = inner->AddComponent<engine::CanvasGroup>();
    // The inner group blocks by default, and ignoring its parents ends the search there, so the
    // panel's setting no longer counts.
    group->setIgnoreParentGroups(true);
    EXPECT_EQ(Hit({400, 300}), "Inner");
    // A disabled group is skipped together with its ignore flag, and the panel's setting applies
    // again.
    group->setEnabled(false);
    EXPECT_EQ(Hit({400, 300}), "none");
}

TEST_F(UiTest, PointerEventsGoToTheObjectPressedAndClickOnlyWhenReleasedOverIt) {
    auto canvas = MakeCanvas();
    auto a = MakeImage("A", canvas, {-100, 0}, {100, 100});
    auto b = MakeImage("B", canvas, {100, 0}, {100, 100});
    std::vector<std::string> log;
    const auto kinds = {EventTriggerType::PointerEnter, EventTriggerType::PointerExit, EventTriggerType::PointerDown,
                        EventTriggerType::PointerUp, EventTriggerType::PointerClick};
    Watch(a, log, kinds);
    Watch(b, log, kinds);

    ASSERT_TRUE(UiDriver::Click("Canvas/A"));
    // Click only queues the input; the events are delivered while the frames run.
    Flush();
    EXPECT_EQ(log, (std::vector<std::string>{"A:PointerEnter", "A:PointerDown", "A:PointerUp", "A:PointerClick"}));

    // Pressed on A, released over B: A gets the release, nobody the click.
    log.clear();
    // Two steps of 100 pixels: the first lands at (400, 300), in the gap between A (x up to 350)
    // and B (x from 450), the second on B. There is no new enter event for A because the pointer
    // was still over it after the click.
    UiDriver::Drag({300, 300}, {500, 300}, 2);
    Flush();
    EXPECT_EQ(log, (std::vector<std::string>{"A:PointerDown", "A:PointerExit", "B:PointerEnter", "A:PointerUp"}));
}

TEST_F(UiTest, DragEventsPassTheThreshold) {
    auto canvas = MakeCanvas();
    auto a = MakeImage("A", canvas, {}, {400, 400});
    std::vector<std::string> log;
    Watch(a, log,
          {EventTriggerType::InitializePotentialDrag, EventTriggerType::BeginDrag, EventTriggerType::Drag,
           EventTriggerType::EndDrag, EventTriggerType::PointerClick});
    UiDriver::Drag({400, 300}, {405, 300}, 1);  // under the 10-pixel threshold: a click
    Flush();
    EXPECT_EQ(log, (std::vector<std::string>{"A:InitializePotentialDrag", "A:PointerClick"}));
    log.clear();
    // Two steps of 20 pixels. The first already passes the threshold and gives both BeginDrag and
    // a Drag, the second gives the other Drag.
    UiDriver::Drag({400, 300}, {440, 300}, 2);
    Flush();
    // The trigger handles both the press and the drag, so the release over it is still a click.
    EXPECT_EQ(log, (std::vector<std::string>{"A:InitializePotentialDrag", "A:BeginDrag", "A:Drag", "A:Drag",
                                             "A:PointerClick", "A:EndDrag"}));
}

TEST_F(UiTest, TouchTapsReachButtonsLikeTheMouse) {
    auto canvas = MakeCanvas();
    auto go = MakeImage("Ok", canvas, {}, {100, 40});
    int clicks = 0;
    go->AddComponent<engine::Button>()->onClick().AddListener([&] { ++clicks; });
    UiDriver::SetPointer(UiDriver::Pointer::Touch);
    ASSERT_TRUE(UiDriver::Click("Canvas/Ok"));
    // The tap takes two frames, and the button must have fired exactly once by the time no input
    // is left.
    EXPECT_EQ(UiDriver::RunUntilIdle(), 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ClickRefusesObjectsCoveredByOthersOrMissing) {
    auto canvas = MakeCanvas();
    MakeImage("Ok", canvas, {}, {100, 40});
    // A later sibling lies on top, and its 300 x 300 area hides the whole 100 x 40 button.
    MakeImage("Cover", canvas, {}, {300, 300});
    auto r = UiDriver::Click("Canvas/Ok");
    EXPECT_FALSE(r);
    // The error names the path of the covering object, which tells a test's author what is in the
    // way.
    EXPECT_NE(r.error.find("Canvas/Cover"), std::string::npos) << r.error;
    EXPECT_FALSE(UiDriver::Click("Canvas/Missing"));
    // A refused click queues no input at all, so it cannot disturb the frames that follow.
    EXPECT_EQ(engine::InputSystem::pendingFrames(), 0u);
}

TEST_F(UiTest, AnInteractableOffGroupStopsClicksButStillCatchesThePointer) {
    auto canvas = MakeCanvas();
    auto go = MakeImage("Ok", canvas, {}, {100, 40});
    int clicks = 0;
    auto button = go->AddComponent<engine::Button>();
    button->onClick().AddListener([&] { ++clicks; });
    // The group sits on the canvas and reaches the button below it. Unlike switching off raycast
    // blocking, this leaves the image hittable, so Click succeeds and it is the button that
    // ignores the press.
    canvas->AddComponent<engine::CanvasGroup>()->setInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    ASSERT_TRUE(UiDriver::Click("Canvas/Ok"));
    Flush();
    EXPECT_EQ(clicks, 0);
    canvas->GetComponent<engine::CanvasGroup>()->setInteractable(true);
    ASSERT_TRUE(UiDriver::Click("Canvas/Ok"));
    Flush();
    // Still 1 after two clicks: the one made while the group was off is lost, not kept for later.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace uitest
