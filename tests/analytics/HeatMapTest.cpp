// Heat-map click tracking on manual frames: what a tap reports (UI first, then the 3D scene),
// the scene lists, the throttle on scaled time, the camera taken at start and the cached size.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnalyticsFixture.h"
#include "Camera.h"
#include "GameObject.h"
#include "HeatMap/HeatMapService.h"
#include "HeatMap/ScreenInputAnalysis.h"
#include "internal/Utils/TolvaDBThrottler.h"
#include "Physics/Collider.h"
#include "Physics/Physics.h"
#include "SceneManager.h"
#include "Screen.h"
#include "TolvaDBSDK.h"
#include "Time.h"
#include "TypeRegistry.h"
#include "UI/Canvas.h"
#include "UI/EventSystem.h"
#include "UI/GraphicRaycaster.h"
#include "UI/Image.h"
#include "UI/InputField.h"
#include "UI/RectTransform.h"
#include "UI/RichLabel.h"
#include "UI/StandaloneInputModule.h"
#include "UI/Text.h"
#include "UI/UiDriver.h"
#include "UI/UiTypes.h"

namespace analyticstest {
namespace {

using runtime::Json;
using zantrel::tolvadb::HeatMapService;
using zantrel::tolvadb::ScreenInputAnalysis;
using zantrel::tolvadb::TolvaDBSDK;

// Serves both as an entry in the scene lists and as the "#page_name" expected in a report.
constexpr const char* kScene = "Lobby";
// Where things are on the 2400 x 1080 screen (pixels from the bottom-left).
const engine::Vector2 kButton{1200, 840};
// Menu rectangles are offset from their parent's centre. The screen's centre is (1200, 540), so
// the panel 300 above it is centred at (1200, 840) and this label, 600 to the left, at (600, 840).
const engine::Vector2 kRich{600, 840};
const engine::Vector2 kField{1800, 840};
// The field's centre is (1800, 770), 70 below the panel's. The typed text sits 70 above that, at
// 840, and the placeholder 70 below it, at 700, so the two 100-pixel rows do not overlap.
const engine::Vector2 kPlaceholder{1800, 700};
const engine::Vector2 kGround{1200, 200};
// The middle of the screen, in line with the ball, which BuildLobby gives no position of its own.
const engine::Vector2 kBall{1200, 540};

// `centre` is an offset from the parent's centre, not a screen pixel; moving a parent moves every
// tap point that depends on it.
std::shared_ptr<engine::GameObject> Rect(const std::string& name, const std::shared_ptr<engine::GameObject>& parent,
                                         engine::Vector2 centre, engine::Vector2 size) {
    // The Rect kind gives the object a RectTransform. With another kind the cast below would yield
    // null and the calls on it would crash.
    auto go = engine::GameObject::Create(name, parent->transform(), engine::TransformKind::Rect);
    auto rt = std::dynamic_pointer_cast<engine::RectTransform>(go->transform());
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(centre);
    return go;
}

// The lobby: a menu canvas in the upper half, a world below seen by the main camera.
void BuildLobby(engine::Scene&) {
    auto events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>();

    auto menu = engine::GameObject::Create("Menu", nullptr, engine::TransformKind::Rect);
    menu->AddComponent<engine::Canvas>();
    menu->AddComponent<engine::GraphicRaycaster>();
    auto panel = Rect("Panel", menu, {0, 300}, {2400, 300});
    Rect("Button", panel, {0, 0}, {300, 100})->AddComponent<engine::Text>()->setText("开始");
    Rect("Rich", panel, {-600, 0}, {300, 100})->AddComponent<engine::RichLabel>()->setText("<b>商店</b>");
    auto field = Rect("Name", panel, {600, -70}, {300, 240});
    auto input = field->AddComponent<engine::InputField>();
    auto typed = Rect("Text", field, {0, 70}, {300, 100})->AddComponent<engine::Text>();
    auto hint = Rect("Placeholder", field, {0, -70}, {300, 100})->AddComponent<engine::Text>();
    hint->setText("输入昵称");
    input->setTextComponent(typed);
    input->setPlaceholder(hint);
    // The field shows real text while the tests expect an empty "#click_text" for it, which proves
    // that what a player types is not reported.
    input->setText("secret nickname");

    auto camera = engine::GameObject::Create("Main Camera");
    // The tag marks this as the main camera. It has to exist before the tracker starts, because a
    // camera made later is not picked up.
    camera->setTag(engine::Camera::kMainCameraTag);
    camera->AddComponent<engine::Camera>();
    camera->transform()->setPosition({0, 0, -10});
    auto world = engine::GameObject::Create("World");
    auto ground = engine::GameObject::Create("Ground", world->transform());
    ground->transform()->setPosition({0, -3, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {100, 1, 100};
    auto ball = engine::GameObject::Create("Ball", world->transform());
    ball->AddComponent<engine::SphereCollider>()->radius = 1.0f;
}

// Loads the lobby but leaves the tracker off, so a test can change the scene, the camera or the
// interval before calling Track. Taps go through simulated mouse input and frames, and the results
// are read back from the calls the pipeline recorded.
class HeatMapTest : public AnalyticsTest {
protected:
    void SetUp() override {
        engine::ScreenSettings screen;  // 2400 x 1080, landscape
        // The tap points are fixed pixels, so the screen has its size before the scene is built
        // and before the tracker caches that size.
        engine::Screen::Configure(screen);
        AnalyticsTest::SetUp();
        // Fills the type registry, through which the tracker finds the rich label's text; the last
        // test takes that entry away and puts it back.
        engine::UiTypes::RegisterAll();
        engine::PhysicsTypes::RegisterAll();
        engine::UiDriver::SetPointer(engine::UiDriver::Pointer::Mouse);
        engine::SceneManager::RegisterScene(kScene, BuildLobby);
        engine::SceneManager::RegisterScene("Other", BuildLobby);
        engine::SceneManager::LoadScene(kScene);
        Created();
    }

    void TearDown() override {
        // The service is one instance for the whole process, so its tracker, lists and interval
        // would otherwise carry over into the next test.
        HeatMapService::ResetForTests();
        // The time scale is global as well. Left at 0, it would keep every later throttle wait
        // from ending.
        engine::Time::setTimeScale(1.0f);
        AnalyticsTest::TearDown();
        engine::Screen::Reset();
    }

    // The tracker switched on and started (its Start runs on the next frame).
    void Track(float interval = 0.25f) {
        TolvaDBSDK::StartHeatMapAnalysis(interval);
        player->RunFrames(1);
    }

    // A mouse tap (two frames), then frames for `seconds` of game time.
    void Tap(engine::Vector2 point, double seconds = 0.0) {
        // The wait comes after the tap, so `seconds` is the gap before the next one: 0.3 outlasts
        // the default interval of 0.25 s, while 0.1 does not.
        engine::UiDriver::Tap(point);
        player->RunFrames(2);
        Wait(seconds);
    }

    // Time moves only with frames, here in steps of 0.05 s rounded up: 0.1 s runs two frames, 0.12
    // s would run three. At time scale 0 the frames still run, but scaled time stands still.
    void Wait(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) player->RunFrames(1, 0.05);
    }

    // The properties of every "#page_btn_clicks" the pipeline got, in order.
    std::vector<Json> Clicks() {
        // Waits for the pipeline to finish its work first; otherwise a click still on its way
        // would be missed, and a test expecting no clicks could pass too early.
        PipelineIdle();
        std::vector<Json> out;
        // The calls pile up until ClearCalls, so a count covers every tap since then and not just
        // the last one. The second argument is JSON held in a string, hence the parse.
        for (const auto& call : pipeline->calls())
            if (call.method == "reportEvent" && call.args[0] == "#page_btn_clicks")
                out.push_back(Json::parse(call.args[1].get<std::string>()));
        return out;
    }

    // Checks order and number together: a dropped or extra click changes the list.
    std::vector<std::string> Paths() {
        std::vector<std::string> out;
        for (const auto& c : Clicks()) out.push_back(c["#click_path"].get<std::string>());
        return out;
    }
};

TEST_F(HeatMapTest, TapReportsTheFirstHitWithItsPathAndText) {
    struct Case {
        const char* name;
        engine::Vector2 point;
        const char* path;
        const char* text;
        // The empty default keeps `before` callable in every case; calling an empty std::function
        // would throw.
        std::function<void()> before = [] {};
    };
    // Clears the typed nickname for the placeholder case. That case comes after the typed-text
    // one, which needs the nickname in place.
    const auto emptyField = [] {
        engine::GameObject::Find("Menu/Panel/Name")->GetComponent<engine::InputField>()->setText("");
    };
    // Both parts of the input field expect an empty text although each has something to show, the
    // nickname or the hint. Their paths are still reported in full, from the root object down.
    const std::vector<Case> cases = {
        {"plain text button", kButton, "Menu->Panel->Button", "开始"},
        {"rich-text label", kRich, "Menu->Panel->Rich", "<b>商店</b>"},
        {"typed text of an input field", kField, "Menu->Panel->Name->Text", ""},
        {"placeholder of an empty input field", kPlaceholder, "Menu->Panel->Name->Placeholder", "", emptyField},
        {"3D ground", kGround, "World->Ground", ""},
        {"3D sphere in front of the ground", kBall, "World->Ball", ""},
    };
    Track();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Gives the UI a frame to take in what `before` changed, ahead of the tap.
        player->RunFrames(1);
        pipeline->ClearCalls();
        // The 0.3 s wait outlasts the 0.25 s interval, so one case's tap does not throttle the
        // next case's.
        Tap(c.point, 0.3);
        const auto clicks = Clicks();
        // Stops here on a wrong count, since the lines below index the first click.
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0]["#click_path"], c.path);
        EXPECT_EQ(clicks[0]["#click_text"], c.text);
    }
    // All seven properties, in their order.
    pipeline->ClearCalls();
    // Fractions are cut off, not rounded: 1200.75 is reported as 1200, where rounding would give
    // 1201.
    Tap({1200.75f, 840.5f}, 0.3);
    PipelineIdle();
    ASSERT_FALSE(pipeline->calls().empty());
    // Compares the raw string instead of parsed JSON, so the order of the properties counts as
    // well as their values.
    EXPECT_EQ(pipeline->calls().back().args,
              Json::array({"#page_btn_clicks", R"({"#location_x":1200,"#location_y":840,"#page_name":"Lobby",)"
                                               R"("#click_path":"Menu->Panel->Button","#click_text":"开始",)"
                                               R"("#screen_width":2400,"#screen_height":1080})"}));
}

TEST_F(HeatMapTest, ScenesAreFilteredByTheIgnoredThenTheAllowedList) {
    struct Case {
        const char* name;
        std::vector<std::string> ignore;
        std::vector<std::string> allowed;
        bool reported;
    };
    // An empty allowed list lets every scene through, while a filled one lets through only the
    // scenes it names. The last case shows that the ignored list wins when a scene is in both.
    const std::vector<Case> cases = {
        {"no lists", {}, {}, true},
        {"other scene allowed", {}, {"Other"}, false},
        {"this scene allowed", {}, {"Other", kScene}, true},
        {"this scene ignored", {kScene}, {}, false},
        {"in both lists", {kScene}, {kScene}, false},
    };
    Track();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One tracker serves all the cases, so the lists of the previous case have to go first.
        TolvaDBSDK::HeatMapClearIgnoreScenes();
        TolvaDBSDK::HeatMapClearAllowedScenes();
        for (const auto& s : c.ignore) TolvaDBSDK::AddHeatMapIgnoreScene(s);
        for (const auto& s : c.allowed) TolvaDBSDK::AddHeatMapAllowedScene(s);
        pipeline->ClearCalls();
        Tap(kButton, 0.3);
        EXPECT_EQ(Clicks().size(), c.reported ? 1u : 0u);
    }
    // A name is listed once; removing it removes it.
    auto tracker = HeatMapService::Instance().screenInputAnalysis();
    TolvaDBSDK::HeatMapClearAllowedScenes();
    TolvaDBSDK::AddHeatMapAllowedScene("A");
    TolvaDBSDK::AddHeatMapAllowedScene("A");
    EXPECT_EQ(tracker->allowedScenes(), std::vector<std::string>{"A"});
    // One removal is enough after two additions, because the second addition stored nothing.
    TolvaDBSDK::RemoveHeatMapAllowedScene("A");
    TolvaDBSDK::RemoveHeatMapIgnoreScene(kScene);
    EXPECT_TRUE(tracker->allowedScenes().empty());
    EXPECT_TRUE(tracker->ignoreScenes().empty());
}

TEST_F(HeatMapTest, ThrottleLetsOneTapThroughPerIntervalOfScaledTime) {
    Track();
    Tap(kButton, 0.1);
    Tap(kGround, 0.3);  // 0.1 s after the first: dropped
    Tap(kGround, 0.0);  // after the wait
    EXPECT_EQ(Paths(), (std::vector<std::string>{"Menu->Panel->Button", "World->Ground"}));

    // Paused game time: the wait never ends.
    pipeline->ClearCalls();
    // Lets the wait begun by the last tap run out, so that the first paused tap goes through and
    // starts a new one.
    Wait(0.3);
    engine::Time::setTimeScale(0.0f);
    Tap(kButton, 0.0);
    Wait(1.0);
    // A full second of frames has passed but no scaled time, so this tap is dropped and the count
    // stays at 1.
    Tap(kButton, 0.0);
    EXPECT_EQ(Clicks().size(), 1u);
    engine::Time::setTimeScale(1.0f);
    Wait(0.3);
    // The count goes from 1 to 2 without a clear in between: the pause only held the wait up and
    // did not break it.
    Tap(kButton, 0.0);
    EXPECT_EQ(Clicks().size(), 2u);
}

TEST_F(HeatMapTest, ThrottleHostDestroyedDuringAWaitDoesNotShutTheTrackerForGood) {
    Track();
    Tap(kButton, 0.0);
    auto host = engine::GameObject::Find(zantrel::tolvadb::TolvaDBThrottler::kHostName);
    ASSERT_TRUE(host);
    // Takes the object away while the wait begun by the first tap is still running on it.
    engine::Object::DestroyImmediate(host);
    Wait(0.3);
    Tap(kButton, 0.1);
    Tap(kButton, 0.0);  // the new host's wait holds this one back
    // The first and second taps count. One click would mean the tracker stayed shut after losing
    // its host, three that the new host did not throttle.
    EXPECT_EQ(Clicks().size(), 2u);
}

TEST_F(HeatMapTest, FirstIntervalIsKeptForTheStartAndNonPositiveOnesChangeNothing) {
    // Calls the SDK directly instead of Track, to set an interval before the tracker's first frame
    // has run.
    TolvaDBSDK::StartHeatMapAnalysis(0.5f);  // before the tracker has started
    auto tracker = HeatMapService::Instance().screenInputAnalysis();
    player->RunFrames(1);
    EXPECT_FLOAT_EQ(tracker->interval(), 0.5f);
    TolvaDBSDK::SetHeatMapInterval(0.0f);
    TolvaDBSDK::SetHeatMapInterval(-1.0f);
    TolvaDBSDK::StartHeatMapAnalysis(0.0f);
    EXPECT_FLOAT_EQ(tracker->interval(), 0.5f);
    Tap(kButton, 0.3);
    Tap(kButton, 0.3);  // 0.33 s after the first: still within 0.5 s
    // About 0.66 s after the first tap but only 0.33 s after the dropped one. That it counts shows
    // that a dropped tap does not restart the wait.
    Tap(kButton, 0.0);
    EXPECT_EQ(Clicks().size(), 2u);

    TolvaDBSDK::StopHeatMapAnalysis();
    pipeline->ClearCalls();
    // Outlasts the 0.5 s interval, so the silence that follows comes from the stop and not from
    // the throttle.
    Wait(0.6);
    Tap(kButton, 0.6);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(HeatMapTest, NegativePointAndMissesReportNothing) {
    Track();
    auto tracker = HeatMapService::Instance().screenInputAnalysis();
    // HandlePosition is called directly, with no tap or pointer involved.
    tracker->HandlePosition({-1.0f, 500.0f});
    // Only just below zero: cut to a whole number, -0.5 would become 0 and pass a check on the
    // sign, so the test must be made on the unrounded value.
    tracker->HandlePosition({500.0f, -0.5f});
    // This point lies below the menu, so with the world switched off neither the UI nor the
    // physics has anything to hit there.
    engine::GameObject::Find("World")->SetActive(false);  // nothing in 3D either
    tracker->HandlePosition(kGround);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(HeatMapTest, DestroyedMainCameraCountsAsNone) {
    Track();
    engine::Object::DestroyImmediate(engine::GameObject::Find("Main Camera"));
    Tap(kGround, 0.3);
    EXPECT_TRUE(Clicks().empty());
    Tap(kButton, 0.3);  // the UI does not need the camera
    EXPECT_EQ(Paths(), std::vector<std::string>{"Menu->Panel->Button"});
    // A camera made later is not taken: the main camera is taken at start.
    auto camera = engine::GameObject::Create("Late Camera");
    // Same tag and place as the destroyed camera, so the one difference is that it came after the
    // start.
    camera->setTag(engine::Camera::kMainCameraTag);
    camera->AddComponent<engine::Camera>()->transform()->setPosition({0, 0, -10});
    Tap(kGround, 0.3);
    // Still the button's click alone; the ground tap added none.
    EXPECT_EQ(Clicks().size(), 1u);
}

TEST_F(HeatMapTest, ScreenSizeChangesWithTheOrientationNotWithAResize) {
    Track();
    // Done after the start, when 2400 x 1080 is already cached. The first click therefore still
    // reports that size.
    engine::Screen::SetResolution(1200, 540, true);
    player->RunFrames(1);
    Tap({100, 100}, 0.3);
    // Turning the screen makes the tracker read the size again. It gets the current 1200 x 540 and
    // reports it as it stands, without swapping width and height.
    engine::Screen::setOrientation(engine::ScreenOrientation::Portrait);
    player->RunFrames(1);
    Tap({100, 100}, 0.3);
    const auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(std::make_pair(clicks[0]["#screen_width"].get<int>(), clicks[0]["#screen_height"].get<int>()),
              std::make_pair(2400, 1080));
    EXPECT_EQ(std::make_pair(clicks[1]["#screen_width"].get<int>(), clicks[1]["#screen_height"].get<int>()),
              std::make_pair(1200, 540));
}

TEST_F(HeatMapTest, HostObjectsAreMadeOnceAndOutliveSceneLoads) {
    // An empty scene has neither an event system nor a camera, so the tracker starts without both.
    engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Empty");
    ASSERT_EQ(engine::EventSystem::current(), nullptr);
    Track();
    EXPECT_NE(engine::EventSystem::current(), nullptr);  // made by the tracker
    // Counts only the roots that outlive scene loads. The lobby's own "EventSystem" belongs to its
    // scene and is not counted, so 1 means the tracker's.
    auto kept = [](const std::string& name) {
        int n = 0;
        for (const auto& root : engine::SceneManager::GetDontDestroyOnLoadScene()->GetRootGameObjects())
            if (engine::IsAlive(root) && root->name() == name) ++n;
        return n;
    };
    // Hits nothing in the empty scene, so it adds no path to the list compared at the end.
    Tap(kButton, 0.3);
    // A second start must reuse the existing host, not make another.
    TolvaDBSDK::StartHeatMapAnalysis(0.25f);
    engine::SceneManager::LoadScene(kScene);
    player->RunFrames(1);
    EXPECT_EQ(kept(HeatMapService::kHostName), 1);
    EXPECT_EQ(kept(zantrel::tolvadb::TolvaDBThrottler::kHostName), 1);
    EXPECT_EQ(kept("EventSystem"), 1);
    // The UI of the new scene is tracked; its camera is not (the tracker took none at its start).
    Tap(kGround, 0.3);
    Tap(kButton, 0.3);
    EXPECT_EQ(Paths(), std::vector<std::string>{"Menu->Panel->Button"});
}

TEST_F(HeatMapTest, RichLabelTextNeedsThePackageTheComponentAndItsProperty) {
    auto rich = engine::GameObject::Find("Menu/Panel/Rich");
    auto button = engine::GameObject::Find("Menu/Panel/Button");
    ASSERT_TRUE(rich && button);
    // A static call that needs no running tracker, which is why Track is not used here.
    EXPECT_EQ(ScreenInputAnalysis::GetRichLabelText(*rich), "<b>商店</b>");
    EXPECT_EQ(ScreenInputAnalysis::GetRichLabelText(*button), "");
    // The label component stays on the object; only its registry entry goes. The empty result
    // shows that the text is found through the registry by type name, not by a direct cast.
    ASSERT_TRUE(engine::TypeRegistry::Unregister(engine::RichLabel::kTypeName));
    EXPECT_EQ(ScreenInputAnalysis::GetRichLabelText(*rich), "");  // no package
    engine::TypeRegistry::Register<engine::RichLabel>(engine::RichLabel::kTypeName);
    EXPECT_EQ(ScreenInputAnalysis::GetRichLabelText(*rich), "");  // no "text" property
    // With the getter back, the text is found again on the same object.
    engine::TypeRegistry::RegisterProperty(engine::RichLabel::kTypeName, "text", [](const engine::Component& c) {
        return static_cast<const engine::RichLabel&>(c).text();
    });
    EXPECT_EQ(ScreenInputAnalysis::GetRichLabelText(*rich), "<b>商店</b>");
}

}  // namespace
}  // namespace analyticstest
