#pragma once

#include <memory>
#include <string>

#include "Render/ScreenRenderer.h"
#include "UI/Image.h"
#include "ui/UiFixture.h"

namespace rendertest {

// The UI fixture's 800 x 600 screen and Player, with the renderer's settings restored afterwards.
class RenderTest : public uitest::UiTest {
protected:
    void TearDown() override {
        engine::ScreenRenderer::Configure(engine::RenderSettings{});
        uitest::UiTest::TearDown();
    }

    static engine::Color32 Pixel(int x, int y) { return engine::ScreenRenderer::framebuffer().At(x, y); }

    // An image in a solid colour.
    static std::shared_ptr<engine::Image> Box(const std::string& name,
                                              const std::shared_ptr<engine::GameObject>& parent,
                                              engine::Vector2 position, engine::Vector2 size, engine::Color color) {
        auto go = MakeImage(name, parent, position, size);
        auto img = go->GetComponent<engine::Image>();
        img->setColor(color);
        return img;
    }
};

}  // namespace rendertest
