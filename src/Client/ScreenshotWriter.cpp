/*
 * Saves the engine's framebuffer as numbered PNG files. Open makes the folder and takes the watch
 * token; until it has succeeded dir_ is empty, and Frame and Final return at once. Frame lets
 * Write run only after a time gate and then a change of the text view, while Final calls it
 * without either. Write alone advances count_, which numbers the next file and is the total Final
 * prints.
 */
#include "ScreenshotWriter.h"

#include <cstdio>
#include <system_error>

#include "AtomicFile.h"
#include "Debug.h"
#include "GameObject.h"
#include "IMGUI/GuiRecording.h"
#include "Render/ImageConversion.h"
#include "Time.h"
#include "UI/Canvas.h"
#include "UI/UiSystem.h"

namespace zantrel {

bool ScreenshotWriter::Open(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        error = "cannot make the screenshot folder " + dir.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    dir_ = dir;
    watch_ = engine::ScreenRenderer::Watch();
    return true;
}

void ScreenshotWriter::Frame() {
    if (dir_.empty()) return;
    // The progress bar moves every frame: look at most four times a second, as --show-ui does.
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    // lastCheck_ starts at -1, so the first call passes. After a check at 10.00 a frame at 10.20
    // returns here and one at 10.25 goes on.
    if (lastCheck_ >= 0.0 && now - lastCheck_ < 0.25) return;
    lastCheck_ = now;
    if (changes_.TakeIfChanged()) Write();
}

void ScreenshotWriter::Final() {
    if (dir_.empty()) return;
    // The last picture is taken while the watch is still held, and the statistics are read
    // afterwards so that they cover it.
    Write();
    watch_.reset();
    const auto s = engine::ScreenRenderer::stats();
    const auto lookups = s.glyphHits + s.glyphMisses;
    std::printf(
        "grintax: %d screenshots; the screen was drawn %llu times whole and %llu times in part; glyph cache hit rate "
        "%.1f%% (%llu of %llu)\n",
        count_, static_cast<unsigned long long>(s.fullDraws), static_cast<unsigned long long>(s.partialDraws),
        lookups ? 100.0 * static_cast<double>(s.glyphHits) / static_cast<double>(lookups) : 0.0,
        static_cast<unsigned long long>(s.glyphHits), static_cast<unsigned long long>(lookups));
    std::fflush(stdout);
}

std::string ScreenshotWriter::ScreenName() {
    std::string name;
    const auto canvases = engine::UiSystem::RootCanvases();
    if (!canvases.empty()) {
        if (auto go = canvases.back()->gameObject()) {
            auto root = go->transform()->root();
            name = root && root->gameObject() ? root->gameObject()->name() : go->name();
        }
    }
    // Also reached when the object's own name is empty; name.front() below needs at least one
    // character.
    if (name.empty()) name = engine::GuiRecording::Last().empty() ? "blank" : "GUI";
    // A file name: no folder separators, control characters or leading dot.
    for (char& c : name) {
        // Without the cast, UTF-8 bytes could be negative chars and pass for control characters.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    }
    if (name.front() == '.') name.front() = '_';
    return name;
}

void ScreenshotWriter::Write() {
    engine::ScreenRenderer::EnsureUpToDate();
    const auto& fb = engine::ScreenRenderer::framebuffer();
    if (fb.width() == 0 || fb.height() == 0) return;
    const auto png =
        engine::ImageConversion::EncodeArrayToPNG(fb.bytes(), engine::TextureFormat::RGBA32, fb.width(), fb.height());
    if (png.empty()) return;
    char number[16];
    // A failed write leaves count_ alone, so the next picture takes the same number.
    std::snprintf(number, sizeof number, "%04d", count_ + 1);
    const auto path = dir_ / (std::string(number) + "-" + ScreenName() + ".png");
    std::string error;
    if (!runtime::AtomicFile::Write(path, png, &error)) {
        engine::Debug::LogErrorFormat("screenshot {} not written: {}", path.string(), error);
        return;
    }
    ++count_;
    std::printf("[screenshot] %s\n", path.string().c_str());
    std::fflush(stdout);
}

}  // namespace zantrel
