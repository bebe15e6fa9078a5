#pragma once

#include <filesystem>
#include <string>

#include "Render/ScreenRenderer.h"
#include "UI/ScreenTextView.h"

namespace zantrel {

// The client's --screenshot DIR: while it lives the engine draws the screen after each changed
// frame, and Frame() (called at the end of each frame) writes DIR/NNNN-<screen>.png when the
// screen's text view has changed, at most four times a second as --show-ui prints it; Final()
// writes one more at the end of the run and prints how often the screen was drawn and the glyph
// cache's hit rate. <screen> is the root object of the top canvas ("GUI"
// when only the immediate-mode GUI draws, "blank" when nothing does). Main thread only.
class ScreenshotWriter {
public:
    // Creates the folder; false with a message for the user when it cannot.
    bool Open(const std::filesystem::path& dir, std::string& error);
    void Frame();
    void Final();
    int written() const { return count_; }

private:
    void Write();
    static std::string ScreenName();

    std::filesystem::path dir_;
    engine::ScreenRenderer::WatchToken watch_;
    engine::ScreenTextView::Changes changes_;
    double lastCheck_ = -1.0;
    int count_ = 0;
};

}  // namespace zantrel
