// The layout pass: groups place and size children, fitters size to content, once per frame.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "UI/ContentSizeFitter.h"
#include "UI/GridLayoutGroup.h"
#include "UI/HorizontalLayoutGroup.h"
#include "UI/LayoutElement.h"
#include "UI/LayoutRebuilder.h"
#include "UI/Text.h"
#include "UI/VerticalLayoutGroup.h"
#include "UiFixture.h"

namespace uitest {
namespace {

using engine::TextAnchor;
using engine::Vector2;

// The child's rectangle relative to the parent's top-left corner: (x, y down, width, height).
engine::Rect FromTopLeft(const engine::GameObject& parent, const engine::GameObject& child) {
    auto p = UiTest::Rect(parent)->GetWorldCorners();
    auto c = UiTest::Rect(child)->GetWorldCorners();
    return {c[1].x - p[1].x, p[1].y - c[1].y, c[2].x - c[1].x, c[1].y - c[0].y};
}

TEST_F(UiTest, VerticalGroupPlacesChildrenWithPaddingSpacingAndAlignment) {
    auto canvas = MakeCanvas();
    auto panel = MakeRect("Panel", canvas, {}, {300, 400});
    auto group = panel->AddComponent<engine::VerticalLayoutGroup>();
    group->setPadding({10, 20, 30, 40});
    group->setSpacing(5);
    group->setChildForceExpandWidth(false);
    group->setChildForceExpandHeight(false);
    auto a = MakeRect("A", panel, {}, {100, 50});
    auto b = MakeRect("B", panel, {}, {60, 20});
    auto hidden = MakeRect("Hidden", panel, {}, {60, 20});
    hidden->SetActive(false);

    struct Row {
        TextAnchor alignment;
        engine::Rect a, b;
    } rows[] = {
        {TextAnchor::UpperLeft, {10, 30, 100, 50}, {10, 85, 60, 20}},
        {TextAnchor::UpperCenter, {95, 30, 100, 50}, {115, 85, 60, 20}},
        {TextAnchor::LowerRight, {180, 285, 100, 50}, {220, 340, 60, 20}},
    };
    for (const Row& r : rows) {
        group->setChildAlignment(r.alignment);
        Frame();  // laid out in the frame's UI step
        EXPECT_EQ(FromTopLeft(*panel, *a), r.a) << engine::to_string(r.alignment);
        EXPECT_EQ(FromTopLeft(*panel, *b), r.b) << engine::to_string(r.alignment);
    }
    EXPECT_EQ(group->preferredHeight(), 30.0f + 50 + 5 + 20 + 40);
    EXPECT_EQ(group->preferredWidth(), 10.0f + 100 + 20);
}

TEST_F(UiTest, ControlledChildrenShareTheSpaceByPreferredAndFlexibleSizes) {
    auto canvas = MakeCanvas();
    auto row = MakeRect("Row", canvas, {}, {400, 50});
    auto group = row->AddComponent<engine::HorizontalLayoutGroup>();
    group->setChildControlWidth(true);
    group->setChildControlHeight(true);
    group->setChildForceExpandWidth(false);
    group->setSpacing(10);
    auto fixed = MakeRect("Fixed", row, {}, {});
    auto le = fixed->AddComponent<engine::LayoutElement>();
    le->setPreferredWidth(100);
    auto flex1 = MakeRect("Flex1", row, {}, {});
    flex1->AddComponent<engine::LayoutElement>()->setFlexibleWidth(1);
    auto flex3 = MakeRect("Flex3", row, {}, {});
    flex3->AddComponent<engine::LayoutElement>()->setFlexibleWidth(3);
    Frame();
    // 400 - 100 - 2 x 10 = 280 left over, shared 1 : 3.
    EXPECT_EQ(FromTopLeft(*row, *fixed), engine::Rect(0, 0, 100, 50));
    EXPECT_EQ(FromTopLeft(*row, *flex1), engine::Rect(110, 0, 70, 50));
    EXPECT_EQ(FromTopLeft(*row, *flex3), engine::Rect(190, 0, 210, 50));
}

TEST_F(UiTest, GridFillsRowsByCellsAndAFitterGrowsContentWithItsText) {
    auto canvas = MakeCanvas();
    auto grid = MakeRect("Grid", canvas, {}, {250, 300});
    auto g = grid->AddComponent<engine::GridLayoutGroup>();
    g->setCellSize({100, 40});
    g->setSpacing({10, 5});
    std::vector<std::shared_ptr<engine::GameObject>> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("C" + std::to_string(i), grid, {}, {1, 1}));
    Frame();
    EXPECT_EQ(FromTopLeft(*grid, *cells[0]), engine::Rect(0, 0, 100, 40));
    EXPECT_EQ(FromTopLeft(*grid, *cells[1]), engine::Rect(110, 0, 100, 40));
    EXPECT_EQ(FromTopLeft(*grid, *cells[2]), engine::Rect(0, 45, 100, 40));
    EXPECT_EQ(FromTopLeft(*grid, *cells[4]), engine::Rect(0, 90, 100, 40));

    auto label = MakeRect("Label", canvas, {}, {100, 10});
    auto text = label->AddComponent<engine::Text>();
    text->setFontSize(20);
    text->setText("hello world again");  // 17 ASCII: 170 wide unwrapped
    auto fitter = label->AddComponent<engine::ContentSizeFitter>();
    fitter->setVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*Rect(*label));
    // Wrapped at 100: "hello" / "world" / "again", 24 each.
    EXPECT_EQ(Rect(*label)->rect().size(), Vector2(100, 72));
    fitter->setHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    Frame();
    EXPECT_EQ(Rect(*label)->rect().size(), Vector2(170, 24));
}

// Every rectangle under a root, by name: where it sits and how big it is.
std::map<std::string, engine::Rect> Rects(const engine::GameObject& root) {
    std::map<std::string, engine::Rect> out;
    std::function<void(const engine::GameObject&)> walk = [&](const engine::GameObject& go) {
        auto rt = UiTest::Rect(go);
        auto c = rt->GetWorldCorners();
        out[go.name()] = {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
        for (const auto& child : go.transform()->children()) walk(*child->gameObject());
    };
    walk(root);
    return out;
}

// The frame's UI step lays out only when something changed since its last pass: every kind of
// layout input must count as a change, so that the frame after it gives exactly what a fresh
// layout of the same tree gives.
TEST_F(UiTest, EveryLayoutInputChangeReachesTheFramesLayout) {
    auto canvas = MakeCanvas();
    auto column = MakeRect("Column", canvas, {}, {300, 400});
    auto group = column->AddComponent<engine::VerticalLayoutGroup>();
    group->setChildForceExpandHeight(false);
    auto item = MakeRect("Item", column, {}, {100, 50});
    auto element = item->AddComponent<engine::LayoutElement>();
    auto caption = MakeRect("Caption", column, {}, {100, 20});
    caption->AddComponent<engine::Text>()->setText("hi");
    auto captionElement = caption->AddComponent<engine::LayoutElement>();
    captionElement->setPreferredWidth(50);
    auto icon = MakeRect("Icon", column, {}, {10, 10});
    auto image = icon->AddComponent<engine::Image>();
    auto gridObject = MakeRect("Grid", column, {}, {250, 200});
    auto grid = gridObject->AddComponent<engine::GridLayoutGroup>();
    std::vector<std::shared_ptr<engine::GameObject>> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), gridObject, {}, {1, 1}));
    auto label = MakeRect("Label", canvas, {}, {100, 10});
    auto text = label->AddComponent<engine::Text>();
    text->setText("hello");
    auto fitter = label->AddComponent<engine::ContentSizeFitter>();

    using Fit = engine::ContentSizeFitter::FitMode;
    using Grid = engine::GridLayoutGroup;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"padding",
         [&] {
             group->setPadding({5, 0, 7, 0});
         }},
        {"spacing", [&] { group->setSpacing(9); }},
        {"alignment", [&] { group->setChildAlignment(TextAnchor::UpperRight); }},
        {"control width", [&] { group->setChildControlWidth(true); }},
        {"force expand width", [&] { group->setChildForceExpandWidth(false); }},
        {"image sprite",
         [&] {
             image->setSprite(engine::Sprite::Create(nullptr, {0, 0, 64, 48}));
         }},
        {"element priority", [&] { captionElement->setLayoutPriority(-1); }},
        {"control height", [&] { group->setChildControlHeight(true); }},
        {"element preferred height", [&] { element->setPreferredHeight(80); }},
        {"element preferred width", [&] { element->setPreferredWidth(120); }},
        {"force expand height", [&] { group->setChildForceExpandHeight(true); }},
        {"element flexible height", [&] { element->setFlexibleHeight(3); }},
        {"element min height", [&] { element->setMinHeight(250); }},
        {"element ignores layout", [&] { element->setIgnoreLayout(true); }},
        {"fitter width", [&] { fitter->setHorizontalFit(Fit::PreferredSize); }},
        {"fitter height", [&] { fitter->setVerticalFit(Fit::MinSize); }},
        {"text", [&] { text->setText("hello world again"); }},
        {"font size", [&] { text->setFontSize(30); }},
        {"cell size",
         [&] {
             grid->setCellSize({60, 30});
         }},
        {"cell spacing",
         [&] {
             grid->setSpacing({4, 6});
         }},
        {"start corner", [&] { grid->setStartCorner(Grid::Corner::LowerRight); }},
        {"start axis", [&] { grid->setStartAxis(Grid::Axis::Vertical); }},
        {"constraint", [&] { grid->setConstraint(Grid::Constraint::FixedColumnCount); }},
        {"constraint count", [&] { grid->setConstraintCount(1); }},
        {"child deactivated", [&] { cells[1]->SetActive(false); }},
        {"sibling order", [&] { icon->transform()->SetAsFirstSibling(); }},
        {"child added",
         [&] {
             MakeRect("Late", column, {}, {40, 40});
         }},
        {"screen size",
         [&] {
             engine::ScreenSettings screen;
             screen.width = 640;
             screen.height = 480;
             engine::Screen::Configure(screen);
         }},
    };
    Frame();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto before = Rects(*canvas);
        step.change();
        Frame();
        const auto framed = Rects(*canvas);
        EXPECT_NE(framed, before);  // the change moves something
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*Rect(*canvas));
        EXPECT_EQ(framed, Rects(*canvas));
        Frame();
        EXPECT_EQ(framed, Rects(*canvas));
    }
}
}  // namespace
}  // namespace uitest
