/*
 * Provides a recorder for bus messages and a fixture that runs the debug console frame by frame on
 * a manual clock. Setup prepares the scene first and then the host that ticks the console; a test
 * next opens the console and waits for its template before it uses a page. The accessors look the
 * console up through the view manager on every call, so they give null while it is closed or
 * loading. Teardown closes the console before it clears the host.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Content/Template.h"
#include "PerfTestFixture.h"
#include "Runtime/Host/PerfAnalyzerHost.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsolePages.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/UIDebugConsole.h"
#include "Runtime/UI/Scripts/View/DebugConsoleView.h"
#include "Runtime/UI/Scripts/View/ViewManager.h"
#include "Screen.h"
#include "UI/EventSystem.h"
#include "UI/StandaloneInputModule.h"
#include "UI/UiDriver.h"
#include "UI/UiTypes.h"

namespace perftest {

using Msg = pa::Message_DebugConsole;

// Records the ids sent on the bus.
class BusRecorder {
public:
    // Each listener points at this recorder, so the recorder must stay in place until its
    // destructor has taken them off the bus.
    explicit BusRecorder(std::vector<std::string> ids) : ids_(std::move(ids)) {
        for (const auto& id : ids_) pa::MessageManager::AddListener(id, Listener());
    }
    // Removes with a freshly built Listener for the same object and method, and under the same ids
    // as were added.
    ~BusRecorder() {
        for (const auto& id : ids_) pa::MessageManager::RemoveListener(id, Listener());
    }
    // Stops at the first id that fits, so a message adds at most one entry to sent.
    void OnMessage(const pa::IAbsMessageDoc& message) {
        for (const auto& id : ids_) {
            if (const auto* probe = Probe(id, message)) {
                sent.push_back(probe);
                return;
            }
        }
    }
    std::vector<std::string> sent;
    std::vector<bool> selfEnabled;

private:
    // The id of the record, known by its type.
    const char* Probe(const std::string& id, const pa::IAbsMessageDoc& message) {
        // Both tests are needed: the id must be one this recorder was asked for, and the message
        // must have that type. A match also stores the payload, so this is more than a lookup.
        if (id == Msg::SelfInfoEnabled::kId && dynamic_cast<const Msg::SelfInfoEnabled*>(&message)) {
            selfEnabled.push_back(static_cast<const Msg::SelfInfoEnabled&>(message).isEnabled);
            return Msg::SelfInfoEnabled::kId;
        }
        if (id == Msg::ClearReport::kId && dynamic_cast<const Msg::ClearReport*>(&message))
            return Msg::ClearReport::kId;
        if (id == Msg::SaveReport::kId && dynamic_cast<const Msg::SaveReport*>(&message)) return Msg::SaveReport::kId;
        if (id == Msg::SetTag::kId && dynamic_cast<const Msg::SetTag*>(&message)) {
            tags.push_back(static_cast<const Msg::SetTag&>(message).tag);
            return Msg::SetTag::kId;
        }
        if (id == Msg::SetProfilerLevel::kId && dynamic_cast<const Msg::SetProfilerLevel*>(&message)) {
            levels.push_back(static_cast<const Msg::SetProfilerLevel&>(message).level);
            return Msg::SetProfilerLevel::kId;
        }
        if (id == Msg::StartLiveLink::kId && dynamic_cast<const Msg::StartLiveLink*>(&message))
            return Msg::StartLiveLink::kId;
        // An id without a branch above is listened to but never recorded; a new id needs its own
        // branch here.
        return nullptr;
    }
    pa::MessageManager::Listener Listener() { return pa::MessageManager::Listener(this, &BusRecorder::OnMessage); }
    std::vector<std::string> ids_;

public:
    // Payloads in order of arrival, filled only when the matching id was given to the constructor.
    std::vector<std::string> tags;
    std::vector<int> levels;
};

// The scene the console's tests show it in: a 1280 x 720 screen, the UI types, a mouse pointer and
// the scene's own event system, the view manager ready for the scene.
inline void SetUpConsoleScene() {
    engine::ScreenSettings screen;
    screen.width = 1280;
    screen.height = 720;
    engine::Screen::Configure(screen);
    engine::UiTypes::RegisterAll();
    engine::UiDriver::SetPointer(engine::UiDriver::Pointer::Mouse);
    auto events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>();
    pa::ViewManager::BeforeSceneLoad();
}

// The console built from the shipped templates in that scene, on the test's manual clock.
class ConsoleTest : public PerfTest {
protected:
    void SetUp() override {
        PerfTest::SetUp();
        SetUpConsoleScene();
        // The analyzer's host ticks the console every frame.
        hostObject = engine::GameObject::Create("[PerfAnalyzer]");
        host = hostObject->AddComponent<pa::PerfAnalyzerHost>();
        host->Init();
    }
    void TearDown() override {
        // A test may have closed the console itself, in which case there is no view manager left
        // to close.
        if (pa::ViewManager::Instance()) Msg::ClosePerfanalyzerUI::Send();
        host->Clear();
        // The callback is static and would otherwise outlive this test.
        Msg::InitUICallBack = nullptr;
        PerfTest::TearDown();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) FrameAt(clock().Now() + 1.0 / 60.0);
    }
    // Opens the console and runs frames until its template is up.
    void OpenConsole() {
        // The callback must be set by now, since calling an empty one throws. The template arrives
        // on a later frame, so up to ten are run. A failed ASSERT here leaves only this helper,
        // not the calling test.
        Msg::InitUICallBack();
        for (int i = 0; i < 10 && !console(); ++i) Frames(1);
        ASSERT_TRUE(console());
    }
    // Null at any stage that is not there yet: no view manager, no view, or a view without its UI.
    std::shared_ptr<pa::UIDebugConsole> console() const {
        auto* manager = pa::ViewManager::Instance();
        if (!manager) return nullptr;
        auto view = manager->Get<pa::DebugConsoleView>();
        return view ? std::dynamic_pointer_cast<pa::UIDebugConsole>(view->ui()) : nullptr;
    }
    template <class T>
    std::shared_ptr<T> page() const {
        auto shell = console();
        return shell ? shell->GetFeature<T>() : nullptr;
    }
    // A tap on the floating button: a press and a release 0.1 s apart.
    void TapOpen() {
        // Needs an open console. The 0.1 s matters because a press of 0.3 s counts as a drag and
        // opens nothing.
        console()->BtnOpenDownEvent(true);
        clock().Advance(0.1);
        console()->BtnOpenDownEvent(false);
    }
    std::shared_ptr<engine::GameObject> hostObject;
    std::shared_ptr<pa::PerfAnalyzerHost> host;

    // The fixed 1, 2 and 3 are the same in every message; the first two appear on the page as the
    // Jank and BigJank counts.
    static void SendFps(int frameIndex, float fps, bool isError = false, float avgFps = 6000.0f) {
        Msg::FpsData::Send(frameIndex, fps, avgFps, 1, 2, 3, isError);
    }
};

}  // namespace perftest
