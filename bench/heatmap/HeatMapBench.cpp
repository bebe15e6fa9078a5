// Heat-map tracking on a lobby-like scene (a canvas of buttons over a world with a main camera
// and a ground), headless on a manual clock:
//   frame: 20000 frames with the tracker switched on and no press, against the same frames with
//          an empty behaviour in its place (the peer): ns per frame, median of five rounds;
//   tap:   one reported tap (UI hit test, 3D fallback not needed, path, event, pipeline append)
//          against a bare TDBEvent::ReportEvent of the same seven properties (the peer): us per
//          tap, median of five rounds of 2000. Each figure is printed with its spread.
// The analytics pipeline writes its events file into a scratch folder, as the client's does.
#include "BenchReport.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Behaviour.h"
#include "Camera.h"
#include "GameObject.h"
#include "HeatMap/HeatMapPoint.h"
#include "HeatMap/HeatMapService.h"
#include "HeatMap/ScreenInputAnalysis.h"
#include "Physics/Collider.h"
#include "Physics/Physics.h"
#include "Player.h"
#include "Screen.h"
#include "TDBEvent.h"
#include "TolvaDBSDK.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/EventSystem.h"
#include "UI/GraphicRaycaster.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "UI/StandaloneInputModule.h"
#include "UI/Text.h"
#include "UI/UiTypes.h"
#include "internal/Agent/TolvaDBAgent.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;
constexpr int kFrames = 20000;
constexpr int kTaps = 2000;

class Empty : public engine::Behaviour {
protected:
    void Update() override {}
};

void BuildScene() {
    auto events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>();
    auto menu = engine::GameObject::Create("Menu", nullptr, engine::TransformKind::Rect);
    menu->AddComponent<engine::Canvas>();
    menu->AddComponent<engine::GraphicRaycaster>();
    for (int i = 0; i < 8; ++i) {
        auto button =
            engine::GameObject::Create("Button" + std::to_string(i), menu->transform(), engine::TransformKind::Rect);
        auto rt = std::dynamic_pointer_cast<engine::RectTransform>(button->transform());
        rt->setSizeDelta({240, 100});
        rt->setAnchoredPosition({-1050.0f + 300.0f * i, 300});
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
        auto label = engine::GameObject::Create("Label", button->transform(), engine::TransformKind::Rect);
        auto lt = std::dynamic_pointer_cast<engine::RectTransform>(label->transform());
        lt->setAnchorMin({0, 0});
        lt->setAnchorMax({1, 1});
        lt->setSizeDelta({0, 0});
        label->AddComponent<engine::Text>()->setText("按钮 " + std::to_string(i));
    }
    auto camera = engine::GameObject::Create("Main Camera");
    camera->setTag(engine::Camera::kMainCameraTag);
    camera->transform()->setPosition({0, 6, -12});
    camera->transform()->setEulerAngles({15, 0, 0});
    camera->AddComponent<engine::Camera>();
    auto ground = engine::GameObject::Create("Ground");
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {200, 1, 200};
}

// Each round's time divided by count, times scale (1e9: ns per item).
template <class F>
std::vector<double> Rounds(int count, double scale, F&& round) {
    std::vector<double> times;
    for (int r = 0; r < kRounds; ++r) {
        const auto start = Clock::now();
        round();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count() / count * scale);
    }
    return times;
}

}  // namespace

int main() {
    if (!bench::Optimised("heatmap_bench")) return bench::kNotOptimised;
    const auto folder = std::filesystem::temp_directory_path() / ("zt-heatmap-bench-" + std::to_string(::getpid()));
    engine::ApplicationSettings settings;
    settings.persistentDataPath = folder.string();
    engine::Application::Configure(settings);
    engine::Screen::Configure(engine::ScreenSettings{});
    engine::UiTypes::RegisterAll();
    engine::PhysicsTypes::RegisterAll();
    engine::Player player;
    BuildScene();
    zantrel::tolvadb::bridge::TolvaDBAgent::EnsureCreated();

    // Frames: an empty behaviour (peer), then the armed tracker.
    auto peerObject = engine::GameObject::Create("Peer");
    peerObject->AddComponent<Empty>();
    player.RunFrames(2);
    const auto peerFrames = Rounds(kFrames, 1e9, [&] { player.RunFrames(kFrames); });
    engine::Object::DestroyImmediate(peerObject);
    zantrel::tolvadb::TolvaDBSDK::StartHeatMapAnalysis(0.25f);
    player.RunFrames(2);
    const auto trackedFrames = Rounds(kFrames, 1e9, [&] { player.RunFrames(kFrames); });

    // Taps: a bare event of the same seven properties (peer), then the tracker's whole tap.
    auto tracker = zantrel::tolvadb::HeatMapService::Instance().screenInputAnalysis();
    zantrel::tolvadb::HeatMapPoint point;
    point.X = 1200;
    point.Y = 840;
    point.PageName = "Bench";
    point.NodePath = "Menu->Button4->Label";
    point.NodeText = "按钮 4";
    point.ScreenWidth = 2400;
    point.ScreenHeight = 1080;
    const auto peerTaps = Rounds(kTaps, 1e6, [&] {
        for (int i = 0; i < kTaps; ++i) zantrel::tolvadb::TDBEvent::ReportEvent(point.Name, point.ToJson());
    });
    const auto trackedTaps = Rounds(kTaps, 1e6, [&] {
        for (int i = 0; i < kTaps; ++i) tracker->HandlePosition({1200.0f + 1.0f, 840.0f});
    });

    const bench::Spread frame = bench::SpreadOf(trackedFrames), emptyFrame = bench::SpreadOf(peerFrames);
    const bench::Spread tap = bench::SpreadOf(trackedTaps), bareTap = bench::SpreadOf(peerTaps);
    std::printf("frame, no press:  tracker on %8.1f ns   empty behaviour (peer) %8.1f ns   (+%.1f ns)\n", frame.median,
                emptyFrame.median, frame.median - emptyFrame.median);
    bench::PrintSpread("tracker on", frame, "ns", trackedFrames.size());
    bench::PrintSpread("empty behaviour", emptyFrame, "ns", peerFrames.size());
    std::printf("one reported tap: tracker     %8.2f us   bare ReportEvent (peer) %7.2f us   (x%.2f)\n", tap.median,
                bareTap.median, tap.median / bareTap.median);
    bench::PrintSpread("tracker tap", tap, "us", trackedTaps.size());
    bench::PrintSpread("bare ReportEvent", bareTap, "us", peerTaps.size());
    bench::PrintLoad();
    zantrel::tolvadb::HeatMapService::ResetForTests();
    zantrel::tolvadb::bridge::TolvaDBAgent::Reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
