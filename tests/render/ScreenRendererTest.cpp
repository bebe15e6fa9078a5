// The software screen: composition of canvases, clipping, group alpha, texts from the font,
// sliced sprites, the GUI on top, redrawing only what changed, and drawing only when asked.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Behaviour.h"
#include "EndOfFrame.h"
#include "IMGUI/GUI.h"
#include "Render/Painter.h"
#include "RenderFixture.h"
#include "Routine.h"
#include "UI/CanvasGroup.h"
#include "UI/Mask.h"
#include "UI/RawImage.h"
#include "UI/RectMask2D.h"
#include "UI/RichLabel.h"
#include "UI/Sprite.h"
#include "UI/Text.h"
#include "UI/Texture2D.h"

namespace rendertest {
namespace {

using engine::Color;
using engine::Color32;
using engine::ScreenRenderer;

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kYellow{255, 255, 0, 255};

bool Near(Color32 a, Color32 b, int tolerance = 1) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance && d(a.a, b.a) <= tolerance;
}

class OnGuiDrawer : public engine::Behaviour {
public:
    std::function<void()> draw;

protected:
    void OnGUI() override {
        if (draw) draw();
    }
};

// Red and blue overlapping, a half-transparent green group over the blue, and a yellow bar
// clipped by a mask to its left part.
TEST_F(RenderTest, OverlapsClipsAndGroupAlphaLandOnTheRightPixels) {
    auto canvas = MakeCanvas();
    Box("A", canvas, {-100, 0}, {200, 200}, Color::red());    // x 200..400, y 200..400
    Box("B", canvas, {0, 0}, {200, 200}, Color::blue());      // x 300..500
    auto group = MakeRect("G", canvas, {50, 0}, {100, 100});  // x 400..500, y 250..350
    group->AddComponent<engine::CanvasGroup>()->setAlpha(0.5f);
    Box("Green", group, {0, 0}, {100, 100}, Color::green());
    auto mask = MakeRect("M", canvas, {-250, 150}, {100, 100});  // x 100..200, y 400..500
    mask->AddComponent<engine::RectMask2D>();
    Box("Bar", mask, {0, 0}, {300, 50}, Color(1, 1, 0, 1));  // x 0..300, y 425..475 before clipping
    Frame();
    ASSERT_TRUE(ScreenRenderer::EnsureUpToDate());

    struct Case {
        int x, y;
        Color32 expected;
        const char* what;
    };
    const Case cases[] = {
        {199, 300, kBlack, "left of the red box"},
        {200, 300, kRed, "first red column"},
        {299, 300, kRed, "last column before blue"},
        {300, 300, kBlue, "blue drawn over red"},
        {250, 399, kRed, "top row of red"},
        {250, 400, kBlack, "above red"},
        {450, 249, kBlue, "below the group"},
        {450, 300, Color32{0, 128, 127, 255}, "half green over blue"},
        {150, 450, kYellow, "bar inside the mask"},
        {250, 450, kBlack, "bar clipped right of the mask"},
        {50, 450, kBlack, "bar clipped left of the mask"},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(Pixel(c.x, c.y), c.expected)) << c.what << ": " << Pixel(c.x, c.y);
}

TEST_F(RenderTest, CanvasesDrawBySortingOrderThenHierarchy) {
    struct Case {
        int redOrder, blueOrder;
        Color32 top;
    };
    for (const Case& c : {Case{1, 0, kRed}, Case{0, 1, kBlue}, Case{0, 0, kBlue}, Case{-1, -2, kRed}}) {
        auto red = MakeCanvas("Red", c.redOrder);
        Box("Fill", red, {0, 0}, {800, 600}, Color::red());
        auto blue = MakeCanvas("Blue", c.blueOrder);
        Box("Fill", blue, {0, 0}, {800, 600}, Color::blue());
        Frame();
        ScreenRenderer::EnsureUpToDate();
        EXPECT_EQ(Pixel(400, 300), c.top) << c.redOrder << " vs " << c.blueOrder;
        engine::Object::DestroyImmediate(red);
        engine::Object::DestroyImmediate(blue);
    }
}

TEST_F(RenderTest, TextPixelsLieInsideTheGlyphBoxesAndEveryGlyphDrawsSomething) {
    auto canvas = MakeCanvas();
    auto go = MakeRect("Label", canvas, {0, 0}, {400, 100});
    auto text = go->AddComponent<engine::Text>();
    text->setFontSize(40);
    text->setText("汉字<b>Ab</b><i>g</i>");
    Frame();
    ScreenRenderer::EnsureUpToDate();

    const auto& glyphs = text->cachedTextGenerator().glyphs();
    ASSERT_EQ(glyphs.size(), 5u);
    auto rt = Rect(*go);
    std::vector<engine::PixelRect> boxes;
    for (const auto& g : glyphs) {
        auto a = rt->TransformPoint({g.rect.xMin(), g.rect.yMin(), 0});
        auto b = rt->TransformPoint({g.rect.xMax(), g.rect.yMax(), 0});
        boxes.push_back(engine::ScreenRect{a.x, a.y, b.x, b.y}.Pixels());
    }
    std::vector<int> lit(boxes.size(), 0);
    int outside = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (Pixel(x, y) == kBlack) continue;
            bool in = false;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (x >= boxes[i].x0 && x < boxes[i].x1 && y >= boxes[i].y0 && y < boxes[i].y1) {
                    ++lit[i];
                    in = true;
                    break;
                }
            }
            if (!in) ++outside;
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(lit[0], 150) << "a CJK glyph at 40 px covers a good part of its box";
    EXPECT_GT(lit[1], 150);
    for (std::size_t i = 2; i < lit.size(); ++i) EXPECT_GT(lit[i], 20) << "glyph " << i;
    EXPECT_FALSE(logs.Contains("texts are not drawn"));
}

TEST_F(RenderTest, RichLabelDrawsItsTextNotItsRectangle) {
    auto canvas = MakeCanvas();
    auto go = MakeRect("Rich", canvas, {0, 0}, {200, 40});  // x 300..500, y 280..320
    go->AddComponent<engine::RichLabel>()->setText("<color=#ff0000>红</color>字");
    Frame();
    ScreenRenderer::EnsureUpToDate();
    int red = 0, white = 0, lit = 0;
    for (int y = 280; y < 320; ++y) {
        for (int x = 300; x < 500; ++x) {
            const Color32 p = Pixel(x, y);
            lit += p != kBlack;
            red += p.r > 100 && p.g < 50;
            white += p.r > 100 && p.g > 100;
        }
    }
    EXPECT_GT(red, 10) << "the coloured run";
    EXPECT_GT(white, 10) << "the plain run";
    EXPECT_LT(lit, 200 * 40 / 4) << "glyphs, not a filled box";
}

TEST_F(RenderTest, MissingFontIsOneClearErrorAndBoxesStillDraw) {
    engine::RenderSettings settings;
    settings.fontPath = "/nonexistent/font.ttf";
    ScreenRenderer::Configure(settings);
    auto canvas = MakeCanvas();
    Box("Box", canvas, {0, 0}, {100, 100}, Color::red());
    auto label = MakeRect("Label", canvas, {0, -200}, {300, 60});
    label->AddComponent<engine::Text>()->setText("加载中");
    Frame();
    ScreenRenderer::EnsureUpToDate();
    Rect(*label)->setAnchoredPosition({0, -150});
    Frame();
    ScreenRenderer::EnsureUpToDate();
    EXPECT_EQ(Pixel(400, 300), kRed);
    EXPECT_EQ(logs.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(logs.Contains("/nonexistent/font.ttf", engine::LogType::Error));
}

TEST_F(RenderTest, SlicedSpritesKeepTheirBordersWhereSimpleOnesStretch) {
    // 8 x 8 texels: two red columns, four green, two blue; border 2 left and right.
    auto tex = std::make_shared<engine::Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, x < 2 ? Color::red() : x < 6 ? Color::green() : Color::blue());
    }
    auto sprite = engine::Sprite::Create(tex, engine::Rect(0, 0, 8, 8));
    sprite->setBorder({2, 0, 2, 0});
    struct Case {
        engine::Image::Type type;
        Color32 at10, at99;
    };
    for (const Case& c : {Case{engine::Image::Type::Simple, kRed, Color32{0, 255, 0, 255}},
                          Case{engine::Image::Type::Sliced, Color32{0, 255, 0, 255}, Color32{0, 255, 0, 255}}}) {
        auto canvas = MakeCanvas();
        auto img = Box("Img", canvas, {0, 0}, {200, 40}, Color::white());  // x 300..500
        img->setSprite(sprite);
        img->setType(c.type);
        Frame();
        ScreenRenderer::EnsureUpToDate();
        EXPECT_EQ(Pixel(310, 300), c.at10);
        EXPECT_EQ(Pixel(399, 300), c.at99);
        EXPECT_EQ(Pixel(301, 300), kRed);
        EXPECT_EQ(Pixel(499, 300), kBlue);
        engine::Object::DestroyImmediate(canvas);
    }
}

TEST_F(RenderTest, GuiIsDrawnOverTheCanvases) {
    auto canvas = MakeCanvas();
    Box("Fill", canvas, {0, 0}, {800, 600}, Color::red());
    auto drawer = engine::GameObject::Create("Gui")->AddComponent<OnGuiDrawer>();
    drawer->draw = [] {
        engine::GUI::Button({10, 10, 200, 40}, "Connect");
        engine::GUI::Label({10, 100, 300, 40}, "服务器");
    };
    Frame(2);
    ScreenRenderer::EnsureUpToDate();
    // GUI rectangles count from the top: the button spans rows 550..590 of the framebuffer.
    EXPECT_EQ(Pixel(5, 570), kRed);
    EXPECT_NE(Pixel(12, 570), kRed) << "button frame";
    EXPECT_NE(Pixel(20, 552), kRed) << "button face";
    int textPixels = 0;
    for (int y = 460; y < 500; ++y) {
        for (int x = 10; x < 310; ++x) textPixels += Pixel(x, y) != kRed;
    }
    EXPECT_GT(textPixels, 100) << "the label's text";
}

// Whatever changes, the partly redrawn screen equals a full redraw of the same UI.
TEST_F(RenderTest, RedrawingOnlyTheChangedAreaGivesTheFullPicture) {
    auto canvas = MakeCanvas();
    Box("Back", canvas, {0, 0}, {700, 500}, Color(0.2f, 0.3f, 0.4f, 1));
    auto moving = Box("Moving", canvas, {-200, 0}, {80, 80}, Color::red());
    auto textGo = MakeRect("Status", canvas, {0, -150}, {400, 50});
    auto status = textGo->AddComponent<engine::Text>();
    status->setFontSize(24);
    status->setText("正在检查更新 10%");
    auto tex = std::make_shared<engine::Texture2D>(4, 4);
    tex->Fill(Color::green());
    auto rawGo = MakeRect("Raw", canvas, {200, 100}, {64, 64});
    auto raw = rawGo->AddComponent<engine::RawImage>();
    raw->setTexture(tex);
    Frame();
    ScreenRenderer::EnsureUpToDate();

    struct Case {
        const char* what;
        std::function<void()> change;
        bool partial;
    };
    const Case cases[] = {
        {"text changed", [&] { status->setText("正在检查更新 55%"); }, true},
        {"image moved",
         [&] {
             Rect(*moving->gameObject())->setAnchoredPosition({-150, 30});
         },
         true},
        {"colour changed", [&] { moving->setColor(Color(0, 1, 1, 0.5f)); }, true},
        {"texture pixels changed",
         [&] {
             tex->SetPixel(1, 1, Color::blue());
             tex->Apply();
         },
         true},
        {"object hidden", [&] { rawGo->SetActive(false); }, true},
        {"background recoloured",
         [&] {
             canvas->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>()->setColor(Color::white());
         },
         false},
    };
    for (const Case& c : cases) {
        c.change();
        Frame();
        const auto before = ScreenRenderer::stats();
        ASSERT_TRUE(ScreenRenderer::EnsureUpToDate()) << c.what;
        const auto after = ScreenRenderer::stats();
        EXPECT_EQ(after.partialDraws - before.partialDraws, c.partial ? 1u : 0u) << c.what;
        const std::vector<Color32> partial = ScreenRenderer::framebuffer().pixels();
        ScreenRenderer::Redraw();
        EXPECT_TRUE(partial == ScreenRenderer::framebuffer().pixels()) << c.what;
        EXPECT_FALSE(ScreenRenderer::EnsureUpToDate()) << c.what << ": nothing left to draw";
    }
}

engine::Routine ReadAtEndOfFrame(Color32* out) {
    co_await engine::EndOfFrame();
    ScreenRenderer::EnsureUpToDate();
    *out = ScreenRenderer::framebuffer().At(400, 300);
}

class Host : public engine::Behaviour {};

TEST_F(RenderTest, DrawsOnlyWhenAskedAndAWatchedFrameIsDrawnBeforeItsEndOfFrameRoutines) {
    auto canvas = MakeCanvas();
    auto box = Box("Box", canvas, {0, 0}, {100, 100}, Color::red());
    ScreenRenderer::ResetStats();
    Frame(5);
    box->setColor(Color::blue());
    Frame(5);
    auto s = ScreenRenderer::stats();
    EXPECT_EQ(s.fullDraws + s.partialDraws + s.unchanged, 0u) << "nobody asked";

    auto watch = ScreenRenderer::Watch();
    Frame();
    EXPECT_EQ(ScreenRenderer::stats().fullDraws, 1u);
    EXPECT_EQ(Pixel(400, 300), kBlue);
    Frame(3);
    EXPECT_EQ(ScreenRenderer::stats().fullDraws + ScreenRenderer::stats().partialDraws, 1u)
        << "unchanged frames draw nothing";

    // The frame's change is drawn in its Render phase; the end-of-frame routine finds it done.
    Color32 seen{};
    auto host = engine::GameObject::Create("Host")->AddComponent<Host>();
    box->setColor(Color::red());
    host->StartRoutine(ReadAtEndOfFrame(&seen));
    const auto drawsBefore = ScreenRenderer::stats().partialDraws + ScreenRenderer::stats().fullDraws;
    Frame();
    EXPECT_EQ(seen, kRed);
    EXPECT_EQ(ScreenRenderer::stats().partialDraws + ScreenRenderer::stats().fullDraws, drawsBefore + 1);

    watch.reset();
    box->setColor(Color::green());
    Frame(2);
    EXPECT_EQ(Pixel(400, 300), kRed) << "no watcher: the picture stays as it was";
}

TEST_F(RenderTest, MaskThatHidesItsGraphicStillClipsItsChildren) {
    auto canvas = MakeCanvas();
    auto viewport = Box("Viewport", canvas, {0, 0}, {100, 100}, Color::white());  // x 350..450
    viewport->gameObject()->AddComponent<engine::Mask>()->showMaskGraphic = false;
    Box("Content", viewport->gameObject(), {0, 0}, {100, 300}, Color::red());
    Box("Half", canvas, {200, 0}, {50, 50}, Color(1, 1, 1, 0.5f));  // white at half over black
    Frame();
    ScreenRenderer::EnsureUpToDate();
    EXPECT_EQ(Pixel(400, 300), kRed);
    EXPECT_EQ(Pixel(400, 420), kBlack) << "content clipped above the viewport";
    EXPECT_TRUE(Near(Pixel(600, 300), Color32{128, 128, 128, 255}));
    viewport->gameObject()->GetComponent<engine::Mask>()->showMaskGraphic = true;
    Rect(*canvas->transform()->GetChild(0)->GetChild(0)->gameObject())->setSizeDelta({50, 50});
    Frame();
    ScreenRenderer::EnsureUpToDate();
    EXPECT_EQ(Pixel(360, 300), Color32(255, 255, 255, 255));
}

}  // namespace
}  // namespace rendertest
