#include "PrivacyFixture.h"

#include "Agreement/UI/AgreementLinkOpener.h"
#include "Agreement/UI/TolvaLinkText.h"
#include "GameObject.h"
#include "UI/Canvas.h"
#include "UI/EventSystem.h"
#include "UI/GraphicRaycaster.h"
#include "UI/RectTransform.h"
#include "UI/StandaloneInputModule.h"

#include <ostream>

namespace zantrel::test {
namespace {

struct Range {
    std::string name;
    int start;
    int end;
    friend bool operator==(const Range&, const Range&) = default;
};

struct MarkupCase {
    const char* name;
    std::string text;
    std::string drawn;  // GetOutputText_Init
    std::string bare;   // GetOutputText_Nomal
    std::vector<Range> links;
    friend void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }
};

class LinkMarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(LinkMarkupTest, ParsesLinksAndTheirVertexRanges) {
    const MarkupCase& c = GetParam();
    auto widget = std::make_shared<TolvaLinkText>();
    EXPECT_EQ(widget->GetOutputText_Init(c.text), c.drawn);
    EXPECT_EQ(widget->GetOutputText_Nomal(c.text), c.bare);
    EXPECT_TRUE(widget->HrefInfos().empty());
    widget->GetOutputText(c.text, 0);
    std::vector<Range> links;
    for (const auto& link : widget->HrefInfos()) links.push_back({link.name, link.startIndex, link.endIndex});
    EXPECT_EQ(links, c.links);
}

const MarkupCase kMarkupCases[] = {
    // A letter, a space, a four-letter link, a space, a letter: spaces draw nothing.
    {"LinkBetweenLetters",
     "a <a i=usage>abcd</a> b",
     "a <color=#0000ffff>abcd</color> b",
     "a abcd b",
     {{"usage", 4, 19}}},
    {"TwoLinks",
     "<a i=usage>《用户协议》</a>和<a i=privacy>《隐私政策》</a>",
     "<color=#0000ffff>《用户协议》</color>和<color=#0000ffff>《隐私政策》</color>",
     "《用户协议》和《隐私政策》",
     {{"usage", 0, 23}, {"privacy", 28, 51}}},
    // Other markup before and inside a link draws no glyph either.
    {"OtherMarkup",
     "<b>Hi</b> <a i=child>x <i>y</i></a>",
     "<b>Hi</b> <color=#0000ffff>x <i>y</i></color>",
     "<b>Hi</b> x <i>y</i>",
     {{"child", 8, 15}}},
    // The link text may span a line break.
    {"AcrossALineBreak", "<a i=usage>ab\ncd</a>!", "<color=#0000ffff>ab\ncd</color>!", "ab\ncd!", {{"usage", 0, 15}}},
    {"NoLinks", "plain text", "plain text", "plain text", {}},
    {"NameWithSpaceIsNoLink", "<a i=us age>x</a>", "<a i=us age>x</a>", "<a i=us age>x</a>", {}},
    {"UnclosedIsNoLink", "<a i=usage>abc", "<a i=usage>abc", "<a i=usage>abc", {}},
    {"ShortestLinkText", "<a i=a>1</a>2</a>", "<color=#0000ffff>1</color>2</a>", "12</a>", {{"a", 0, 3}}},
};

INSTANTIATE_TEST_SUITE_P(Table, LinkMarkupTest, ::testing::ValuesIn(kMarkupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The four vertices of each glyph box, in the generator's order: top-left, top-right,
// bottom-right, bottom-left.
std::vector<engine::Vector3> Quads(const std::vector<engine::Rect>& glyphs) {
    std::vector<engine::Vector3> out;
    for (const auto& r : glyphs) {
        out.push_back({r.xMin(), r.yMax(), 0.0f});
        out.push_back({r.xMax(), r.yMax(), 0.0f});
        out.push_back({r.xMax(), r.yMin(), 0.0f});
        out.push_back({r.xMin(), r.yMin(), 0.0f});
    }
    return out;
}

TEST(LinkBoxesTest, OneBoxPerLineOfTheLink) {
    // Glyphs: "ab" on the first line, "cd" on the second, "e" after them.
    const auto positions =
        Quads({{10, 0, 10, 12}, {20, 0, 10, 12}, {0, -12, 10, 12}, {10, -12, 10, 12}, {20, -12, 10, 12}});
    HrefInfo_ link{0, 15, "usage", {}};
    TolvaLinkText::ComputeBoxes(link, positions);
    EXPECT_EQ(link.boxes, (std::vector<engine::Rect>{{10, 0, 20, 12}, {0, -12, 20, 12}}));

    HrefInfo_ oneLine{4, 7, "x", {}};
    TolvaLinkText::ComputeBoxes(oneLine, positions);
    EXPECT_EQ(oneLine.boxes, (std::vector<engine::Rect>{{20, 0, 10, 12}}));

    // The link starts beyond the built mesh (cut off): no box, so no click.
    HrefInfo_ cutOff{20, 23, "child", {{0, 0, 1, 1}}};
    TolvaLinkText::ComputeBoxes(cutOff, positions);
    EXPECT_TRUE(cutOff.boxes.empty());
}

TEST(LinkBoxesTest, HitTestIsHalfOpenAndTheFirstLinkWins) {
    const std::vector<HrefInfo_> links = {{0, 7, "usage", {{0, 0, 20, 10}}},
                                          {8, 15, "privacy", {{30, 0, 10, 10}, {0, -10, 10, 10}}},
                                          {16, 19, "child", {{0, 0, 5, 5}}}};
    struct Probe {
        engine::Vector2 point;
        const char* expected;  // none: nullptr
    };
    const Probe probes[] = {
        {{0, 0}, "usage"},    {{19.99f, 9.99f}, "usage"}, {{20, 5}, nullptr},         {{5, 10}, nullptr},
        {{25, 5}, nullptr},   {{30, 0}, "privacy"},       {{39.9f, 9.9f}, "privacy"}, {{40, 5}, nullptr},
        {{5, -5}, "privacy"}, {{2, 2}, "usage"},          {{-0.01f, 5}, nullptr},
    };
    for (const auto& p : probes) {
        const HrefInfo_* hit = TolvaLinkText::HitTest(links, p.point);
        if (p.expected) {
            ASSERT_NE(hit, nullptr) << p.point.x << "," << p.point.y;
            EXPECT_EQ(hit->name, p.expected) << p.point.x << "," << p.point.y;
        } else {
            EXPECT_EQ(hit, nullptr) << p.point.x << "," << p.point.y;
        }
    }
}

// A link text widget on a canvas: tapped through the event system like a finger.
class LinkWidgetTest : public PrivacyTest {
protected:
    std::shared_ptr<TolvaLinkText> MakeWidget(const std::string& text, engine::Vector2 size, int fontSize = 20) {
        auto canvas = engine::GameObject::Create("Canvas", nullptr, engine::TransformKind::Rect);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        auto es = engine::GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
        auto go = engine::GameObject::Create("Link", canvas->transform(), engine::TransformKind::Rect);
        auto rect = std::dynamic_pointer_cast<engine::RectTransform>(go->transform());
        rect->setSizeDelta(size);
        auto widget = go->AddComponent<TolvaLinkText>();
        widget->setFontSize(fontSize);
        widget->setText(text);
        widget->Set_TextLinkFuncCB([this](const std::string& name) { clicked_.push_back(name); });
        Frames(2);
        return widget;
    }

    // A local point of the widget on the screen (no rotation or scale on the way).
    static engine::Vector2 ScreenPoint(const TolvaLinkText& widget, engine::Vector2 local) {
        auto rect = widget.rectTransform();
        const auto bottomLeft = rect->GetWorldCorners()[0];
        const engine::Rect r = rect->rect();
        return {bottomLeft.x + local.x - r.xMin(), bottomLeft.y + local.y - r.yMin()};
    }

    void Tap(const TolvaLinkText& widget, engine::Vector2 local) {
        ASSERT_TRUE(engine::UiDriver::Tap(ScreenPoint(widget, local)));
        Flush();
    }

    std::vector<std::string> clicked_;
};

TEST_F(LinkWidgetTest, DrawsLinksBlueAndKeepsTheMarkup) {
    auto widget = MakeWidget("a <a i=usage>abcd</a> b", {400, 40});
    EXPECT_EQ(widget->text(), "a <a i=usage>abcd</a> b");
    EXPECT_EQ(widget->OutputText(), "a <color=#0000ffff>abcd</color> b");
    const auto& mesh = widget->mesh();
    ASSERT_EQ(mesh.size(), 24u);
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        const bool inLink = i >= 4 && i <= 19;
        const engine::Color32 expected = inLink ? engine::Color32{0, 0, 255, 255} : engine::Color32{255, 255, 255, 255};
        EXPECT_EQ(mesh[i].color, expected) << "vertex " << i;
    }
    ASSERT_EQ(widget->HrefInfos().size(), 1u);
    EXPECT_EQ(widget->HrefInfos()[0].startIndex, 4);
    EXPECT_EQ(widget->HrefInfos()[0].endIndex, 19);
    ASSERT_EQ(widget->HrefInfos()[0].boxes.size(), 1u);
}

// Font 20: ASCII glyphs are 10 wide, so "ab cdef" fills a 80 wide line and "ghij" wraps.
TEST_F(LinkWidgetTest, AWrappedLinkGetsABoxPerLineAndEitherOpensIt) {
    auto widget = MakeWidget("ab <a i=usage>cdef ghij</a> <a i=child>k</a>", {80, 200});
    ASSERT_EQ(widget->HrefInfos().size(), 2u);
    const auto boxes = widget->HrefInfos()[0].boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FLOAT_EQ(boxes[0].width, 40.0f);
    EXPECT_FLOAT_EQ(boxes[1].width, 40.0f);
    EXPECT_LT(boxes[1].y, boxes[0].y);

    Tap(*widget, boxes[0].center());
    Tap(*widget, boxes[1].center());
    EXPECT_EQ(clicked_, (std::vector<std::string>{"usage", "usage"}));

    // Between "ab" and the link there is only a space: no link there.
    Tap(*widget, {boxes[0].x - 5.0f, boxes[0].center().y});
    EXPECT_EQ(clicked_.size(), 2u);
    Tap(*widget, widget->HrefInfos()[1].boxes.at(0).center());
    EXPECT_EQ(clicked_.back(), "child");
}

TEST_F(LinkWidgetTest, ALinkCutOffByTheWidgetCannotBeClicked) {
    // One line of 24 fits a height of 30; the link is on the second line.
    auto widget = MakeWidget("abcdefgh\n<a i=usage>xy</a>", {400, 30});
    EXPECT_EQ(widget->mesh().size(), 32u);
    ASSERT_EQ(widget->HrefInfos().size(), 1u);
    EXPECT_EQ(widget->HrefInfos()[0].startIndex, 32);
    EXPECT_TRUE(widget->HrefInfos()[0].boxes.empty());
}

TEST_F(LinkWidgetTest, TheDefaultHandlerOpensTheAgreementPagesOnlyAsWebAddresses) {
    auto agreement = Agreement();
    agreement->SetTermsOfUseURL(kTermsURL);
    agreement->SetPrivacyProtocolURL("file:///etc/passwd");
    agreement->SetChildProtocolURL(kChildURL);
    for (const char* name : {"usage", "privacy", "child", "other"}) TolvaLinkText::DefaultLinkHandler(name);
    EXPECT_EQ(opened_, (std::vector<std::string>{kTermsURL, kChildURL}));
    EXPECT_TRUE(log_->Contains("协议地址不是 http 或 https 地址", engine::LogType::Warning));
}

TEST_F(LinkWidgetTest, TheOpenerHandsOverOnlyAbsoluteWebAddresses) {
    for (const char* good : {"http://a.test", "https://a.test/p?q=1#f", "HTTPS://A.TEST/", "http://user@a.test:8080/x"})
        EXPECT_TRUE(AgreementLinkOpener::Open(std::string(good))) << good;
    for (const char* bad :
         {"", "a.test", "/terms", "//a.test/x", "javascript:alert(1)", "file:///etc/passwd", "http://", "https:///path",
          "http://a.test/ x", "http://a.test/\n", "ftp://a.test", "http://:80/"})
        EXPECT_FALSE(AgreementLinkOpener::Open(std::string(bad))) << bad;
    EXPECT_FALSE(AgreementLinkOpener::Open(std::nullopt));
    EXPECT_EQ(opened_, (std::vector<std::string>{"http://a.test", "https://a.test/p?q=1#f", "HTTPS://A.TEST/",
                                                 "http://user@a.test:8080/x"}));
}

}  // namespace
}  // namespace zantrel::test
