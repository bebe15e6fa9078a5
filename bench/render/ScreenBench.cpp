// Draws the launch screen (resources/Base/UIGameLanuchInfo.prefab.json, its texts filled as during
// a download) on a 2400 x 1080 screen and prints, in one run:
//   floor        clearing the framebuffer and writing it once (memset + one memcpy), ms per frame
//   full redraw  the whole screen drawn again, ms per frame, and its ratio to the floor
//   text change  the progress texts changed, only their area drawn again, ms per frame
//   glyph cache  hit rate over 600 frames of changing progress texts, as a download shows them,
//                from an empty cache (the client prints the same figure for a real run with --screenshot)
// Each timing is the median of its rounds, printed with their spread. The launch screen's own
// behaviour is left out: the benchmark fills its texts itself.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "BenchReport.h"

#include "Content/Resources.h"
#include "Content/Template.h"
#include "GameObject.h"
#include "Json.h"
#include "Player.h"
#include "Render/ScreenRenderer.h"
#include "Screen.h"
#include "Transform.h"
#include "UI/Text.h"
#include "UI/UiSystem.h"
#include "UI/UiTypes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 60;

template <class F>
bench::Spread RoundsMs(int rounds, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        f(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return bench::SpreadOf(std::move(ms));
}

// The launch screen's tree without its behaviour (which would start the launch).
void DropBehaviours(runtime::Json& node) {
    if (auto it = node.find("components"); it != node.end()) {
        auto& list = *it;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const runtime::Json& c) { return c.value("type", "") == "GameLaunchInfo"; }),
                   list.end());
    }
    if (auto it = node.find("children"); it != node.end()) {
        for (auto& child : *it) DropBehaviours(child);
    }
}

std::shared_ptr<engine::Text> TextAt(const std::shared_ptr<engine::GameObject>& root, const char* path) {
    auto t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

int main() {
    if (!bench::Optimised("screen_bench")) return bench::kNotOptimised;
    engine::ScreenSettings screen;
    screen.width = 2400;
    screen.height = 1080;
    engine::Screen::Configure(screen);
    engine::UiTypes::RegisterAll();
    engine::Player player;

    const auto file = engine::Resources::Root() / "Base" / "UIGameLanuchInfo.prefab.json";
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        std::fprintf(stderr, "screen_bench: cannot read %s\n", file.c_str());
        return 1;
    }
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, in)) text.append(buffer, n);
    std::fclose(in);
    auto json = runtime::Json::parse(text);
    DropBehaviours(json);
    std::string error;
    auto tpl = engine::Template::Create("Base/UIGameLanuchInfo", json, nullptr, &error);
    auto root = tpl ? engine::Template::Instantiate(tpl, {}, &error) : nullptr;
    if (!root) {
        std::fprintf(stderr, "screen_bench: the launch screen did not load: %s\n", error.c_str());
        return 1;
    }
    if (auto dialog = root->transform()->Find("DialogBox")) dialog->gameObject()->SetActive(false);
    auto loading = TextAt(root, "TxtLoading");
    auto percent = TextAt(root, "TxtLoadingPercent");
    auto task = TextAt(root, "TxtTaskTip");
    auto tip = TextAt(root, "TxtTip");
    if (!loading || !percent || !task || !tip) {
        std::fprintf(stderr, "screen_bench: the launch screen lacks its texts\n");
        return 1;
    }
    auto fill = [&](int i) {
        loading->setText(
            fmt::format("下载资源并缓存本地 速度: {}.{:02d} KB/s - 尺寸:{}/12MB", 900 + i % 97, i % 100, i / 50));
        percent->setText(fmt::format("剩余时间:{}秒 进度:{}%", 600 - i, i / 6));
        task->setText(fmt::format("B.demo => D.demo【{:08x}.bundle - {}/60】",
                                  0x2a323708u + static_cast<unsigned>(i / 10), i / 10));
    };
    tip->setText("  V.4.3.11 U.1798397178-79604d0fe78a419 T.1798397178");
    // A launch-like run first, from an empty glyph cache.
    engine::ScreenRenderer::ResetStats();
    for (int i = 0; i < 600; ++i) {
        fill(i);
        player.RunFrames(1);
        engine::ScreenRenderer::EnsureUpToDate();
    }
    const auto stats = engine::ScreenRenderer::stats();
    const double lookups = static_cast<double>(stats.glyphHits + stats.glyphMisses);

    const engine::Framebuffer& fb = engine::ScreenRenderer::framebuffer();
    const std::size_t bytes = fb.pixels().size() * 4;
    std::vector<std::uint8_t> a(bytes), b(bytes);
    const bench::Spread floorRounds = RoundsMs(kRounds, [&](int i) {
        std::memset(a.data(), i & 0xFF, bytes);
        std::memcpy(b.data(), a.data(), bytes);
        asm volatile("" : : "r"(b.data()) : "memory");
    });
    const bench::Spread full = RoundsMs(kRounds, [&](int) { engine::ScreenRenderer::Redraw(); });
    const bench::Spread textChange = RoundsMs(kRounds, [&](int i) {
        fill(i + 1);
        engine::UiSystem::UpdateCanvases();
        engine::ScreenRenderer::EnsureUpToDate();
    });
    const double floorMs = floorRounds.median, fullMs = full.median, textMs = textChange.median;

    std::printf("screen %d x %d, the launch screen with its status and progress texts\n", fb.width(), fb.height());
    bench::PrintTime("full redraw", "ScreenRenderer::Redraw", fullMs / 1000.0, "memset + memcpy", floorMs / 1000.0);
    bench::PrintTime("text-only change", "changed area redrawn", textMs / 1000.0, "memset + memcpy", floorMs / 1000.0);
    std::printf("per frame: full redraw %.3f ms (target under 8 ms), text-only change %.3f ms (target under 2 ms)\n",
                fullMs, textMs);
    const auto us = [](const bench::Spread& ms) { return bench::Spread{ms.median * 1e3, ms.low * 1e3, ms.high * 1e3}; };
    bench::PrintSpread("floor", us(floorRounds), "us", kRounds);
    bench::PrintSpread("full redraw", us(full), "us", kRounds);
    bench::PrintSpread("text-only change", us(textChange), "us", kRounds);
    bench::PrintLoad();
    std::printf("glyph cache over 600 frames from empty: hit rate %.2f%% (%llu hits, %llu misses)\n",
                lookups > 0 ? 100.0 * static_cast<double>(stats.glyphHits) / lookups : 0.0,
                static_cast<unsigned long long>(stats.glyphHits), static_cast<unsigned long long>(stats.glyphMisses));
    return 0;
}
