// The text metric, wrapping, alignment, rich text and glyph boxes.
#include "UI/IPointerClickHandler.h"
#include "UI/RectTransformUtility.h"
#include "UI/Text.h"
#include "UI/TextGenerator.h"
#include "UiFixture.h"
#include "Utf.h"

namespace uitest {
namespace {

using engine::HorizontalWrapMode;
using engine::TextAnchor;
using engine::TextGenerationSettings;
using engine::TextGenerator;
using engine::Vector2;

// With the pivot at zero, the expected boxes can be written as plain distances from the corner,
// between 0 and the extents. What is not set here keeps its default.
TextGenerationSettings Settings(Vector2 extents, int size = 10, TextAnchor anchor = TextAnchor::UpperLeft) {
    TextGenerationSettings s;
    s.fontSize = size;
    s.generationExtents = extents;
    s.pivot = {0.0f, 0.0f};  // local origin at the bottom-left corner
    s.textAnchor = anchor;
    return s;
}

TEST(TextMetric, WidthsAndHeightsFollowTheFixedMetric) {
    struct Row {
        const char* text;
        float width;
        float height;  // unwrapped
    } rows[] = {
        {"abc", 15, 12},
        {"中文", 20, 12},
        {"a中", 15, 12},
        {"two\nlines", 25, 24},
        {"<b>bold</b>", 20, 12},
        {"<color=#ff0000>red</color> x", 25, 12},
        {"<size=20>A</size>a", 15, 12},
        {"<bogus>", 35, 12},
        {"trailing   ", 40, 12},
    };
    TextGenerationSettings s = Settings({0, 0});
    // The extents are zero, so wrapping has to be off for the rows to be measured as unwrapped
    // lines.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    for (const Row& r : rows) {
        EXPECT_EQ(TextGenerator::GetPreferredWidth(r.text, s), r.width) << r.text;
        EXPECT_EQ(TextGenerator::GetPreferredHeight(r.text, s), r.height) << r.text;
    }
    // Known pairs are removed; an unknown tag and a closing tag without its opening one stay as
    // literal text.
    EXPECT_EQ(TextGenerator::StripRichText("<b>a</b><color=red>b</color><bogus>c</i>"), "ab<bogus>c</i>");
}

// "hello world" needs 55, so 50 breaks it at the space. In "ab 中文" the first wide character ends
// at 25 and fits in 30, but the second would end at 35 and moves down, with no space needed for
// the break.
TEST(TextMetric, WrapsAtSpacesAndAroundWideCharactersAndBreaksLongWords) {
    struct Row {
        const char* text;
        float width;
        std::vector<std::string> lines;  // the glyphs of each line
    } rows[] = {
        {"hello world", 50, {"hello", "world"}}, {"hello world", 200, {"helloworld"}},
        {"中文字符", 25, {"中文", "字符"}},      {"abcdefgh", 20, {"abcd", "efgh"}},
        {"ab 中文", 30, {"ab中", "文"}},
    };
    for (const Row& r : rows) {
        TextGenerator g;
        // The height of 1000 keeps truncation from removing lines.
        g.Populate(r.text, Settings({r.width, 1000}));
        std::vector<std::string> got;
        // Sized by the line count, not by the glyphs, so a line without glyphs would show up as an
        // empty string.
        got.resize(g.lines().size());
        for (const auto& glyph : g.glyphs()) {
            runtime::AppendUtf8(got[static_cast<std::size_t>(glyph.line)], glyph.character);
        }
        EXPECT_EQ(got, r.lines) << r.text;
    }
}

TEST(TextMetric, GlyphBoxesAreAlignedInTheRectangleAndOwnFourVerticesEach) {
    TextGenerator g;
    // 100 x 48 box, size 10: line height 12; "ab cd" is 25 wide.
    g.Populate("ab cd", Settings({100, 48}, 10, TextAnchor::MiddleCenter));
    ASSERT_EQ(g.characterCountVisible(), 4);
    EXPECT_EQ(g.vertexCount(), 16);
    // Centred: x from 37.5; the single line centred vertically: top at 30.
    EXPECT_EQ(g.glyphs()[0].rect, engine::Rect(37.5f, 18.0f, 5.0f, 12.0f));
    // The space still advances the position: 37.5 + 3 x 5 = 52.5.
    EXPECT_EQ(g.glyphs()[2].rect, engine::Rect(52.5f, 18.0f, 5.0f, 12.0f));  // the space takes no glyph
    // Four vertices per glyph, so glyph 2 owns numbers 8 to 11.
    auto v = g.verts();
    // Quad order: top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(Vector2(v[8].position), Vector2(52.5f, 30.0f));
    EXPECT_EQ(Vector2(v[9].position), Vector2(57.5f, 30.0f));
    EXPECT_EQ(Vector2(v[10].position), Vector2(57.5f, 18.0f));
    EXPECT_EQ(Vector2(v[11].position), Vector2(52.5f, 18.0f));
    // The source index counts the space as well, so it is one ahead of the glyph index here. Code
    // that maps a glyph back to the string needs this index.
    EXPECT_EQ(g.glyphs()[2].sourceIndex, 3u);
}

TEST(TextMetric, TruncateDropsLinesThatDoNotFitAndColoursFollowTags) {
    TextGenerator g;
    // "one two" would take 35 of 30, so each word gets its own line. The second line starts at 12
    // and 12 + 10 still fits in 25; the third starts at 24 and does not.
    g.Populate("one two three", Settings({30, 25}));  // three lines of 12; the third's top + 10 > 25
    EXPECT_EQ(g.lineCount(), 2);
    TextGenerationSettings s = Settings({100, 100});
    s.color = engine::Color::white();
    g.Populate("a<color=#00ff00>b</color>c", s);
    ASSERT_EQ(g.glyphs().size(), 3u);
    EXPECT_EQ(g.glyphs()[0].color, engine::Color::white());
    EXPECT_EQ(g.glyphs()[1].color, engine::Color::green());
    EXPECT_EQ(g.glyphs()[2].color, engine::Color::white());
}

TEST_F(UiTest, ATextComponentBuildsItsMeshInTheFrameAndKeepsItsMarkup) {
    auto canvas = MakeCanvas();
    auto go = MakeRect("Label", canvas, {}, {200, 40});
    auto text = go->AddComponent<engine::Text>();
    text->setText("<color=#0000ffff>link</color> x");
    Frame();
    EXPECT_EQ(text->mesh().size(), 20u);  // five visible glyphs
    EXPECT_EQ(text->text(), "<color=#0000ffff>link</color> x");
    EXPECT_EQ(text->plainText(), "link x");
    EXPECT_EQ(text->cachedTextGenerator().glyphs().size(), 5u);
    // The space counts for the width, six advances of 7, although it has no glyph.
    EXPECT_EQ(text->preferredWidth(), 6 * 7.0f);
    text->setText("ab");
    Frame();
    // The new text replaces the old mesh: two glyphs, eight vertices.
    EXPECT_EQ(text->mesh().size(), 8u);
}

// A text whose taps find the glyph under the finger, as link texts do: it draws its text
// transformed, keeps the markup as its text, and maps the press to a glyph box.
class TappableText : public engine::Text, public engine::IPointerClickHandler {
public:
    // Stays -1 as long as no tap has hit a glyph.
    int tappedGlyph = -1;
    // Glyph boxes are in the rectangle's local space, so the screen position is converted first.
    // The boxes come from the last mesh build and are therefore those of the text as drawn. A tap
    // between glyphs changes nothing.
    void OnPointerClick(engine::PointerEventData& e) override {
        Vector2 local;
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rectTransform(), e.position, local);
        const auto& glyphs = cachedTextGenerator().glyphs();
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i].rect.Contains(local)) tappedGlyph = static_cast<int>(i);
        }
    }

protected:
    // Swaps the text for the tagged one just while the base builds the mesh, then puts it back, so
    // callers of text() see the plain markup. The setter that does not mark the text dirty is
    // needed because this runs inside a rebuild.
    void OnPopulateMesh(engine::VertexHelper& vh) override {
        std::string markup = text();
        setTextWithoutDirty("<color=#0000ffff>" + markup + "</color>");
        Text::OnPopulateMesh(vh);
        setTextWithoutDirty(markup);
        // Read after the base call, which is what fills the helper.
        vertices = vh.currentVertCount();
    }

public:
    int vertices = 0;
};

TEST_F(UiTest, ASubclassDrawsATransformedTextAndHitTestsItsGlyphBoxes) {
    auto canvas = MakeCanvas();
    auto go = MakeRect("Link", canvas, {}, {200, 40});
    auto text = go->AddComponent<TappableText>();
    text->setText("ab cd");
    Frame();
    EXPECT_EQ(text->text(), "ab cd");
    EXPECT_EQ(text->vertices, 16);
    ASSERT_EQ(text->cachedTextGenerator().glyphs().size(), 4u);
    // Blue shows that the tagged text was drawn, although text() above returned the untagged one.
    EXPECT_EQ(text->cachedTextGenerator().glyphs()[2].color, engine::Color::blue());
    // Tap the centre of glyph 2 ('c').
    engine::Rect box = text->cachedTextGenerator().glyphs()[2].rect;
    Vector2 c = box.center();
    // The box is local to the text, so its centre is taken to world space; on this canvas the
    // world x and y serve directly as the screen position of the tap.
    engine::Vector3 world = text->rectTransform()->TransformPoint({c.x, c.y, 0.0f});
    engine::UiDriver::Tap({world.x, world.y});
    Flush();
    EXPECT_EQ(text->tappedGlyph, 2);
}

}  // namespace
}  // namespace uitest
