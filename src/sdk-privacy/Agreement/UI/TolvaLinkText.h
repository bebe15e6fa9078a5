#pragma once

#include "Agreement/UI/HrefInfo_.h"
#include "UI/IPointerClickHandler.h"
#include "UI/Text.h"
#include "Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class RectTransform;
class VertexHelper;
}  // namespace engine

namespace zantrel {

// A text label whose text may carry links, written "<a i=NAME>link text</a>" (the link text may
// span lines; links do not nest). Links are drawn in opaque blue; text() keeps the markup. At
// every mesh build each link gets the boxes of its glyphs, one per line, and a click inside a
// box (left and bottom edges included, right and top excluded) calls the link handler with the
// link's name. The default handler opens the agreement pages "usage", "privacy" and "child".
// Template type "TolvaLinkText" (the fields of Text). Main thread.
class TolvaLinkText : public engine::Text, public engine::IPointerClickHandler {
public:
    static constexpr std::int32_t perCharVerCount = 4;

    // Replaces the link handler and activates the links.
    void Set_TextLinkFuncCB(std::function<void(const std::string&)> linkFunc_Cb);

    void OnPointerClick(engine::PointerEventData& eventData) override;
    // The drawn text: each link as its bare text, rich-text tags removed.
    std::string plainText() const override;

    // Each link as "<color=#0000ffff>", its text, "</color>".
    std::string GetOutputText_Init(const std::string& text);
    // Each link as its bare text.
    std::string GetOutputText_Nomal(const std::string& text);
    // Fills the links' names and vertex ranges; each link over drawn glyphs k..m covers vertices
    // 4k .. 4m+3 (white space and markup draw no glyph). The text result is not drawn.
    std::string GetOutputText(const std::string& text, int vertexCount);

    // Waits for the end of the frame, then lays out Rect_Parent again.
    engine::Routine RefrehLayout();
    // The parent's rectangle, or the widget's own without a parent (looked up once).
    std::shared_ptr<engine::RectTransform> Rect_Parent();

    // The links of the last build, in text order.
    const std::vector<HrefInfo_>& HrefInfos() const { return m_HrefInfos; }
    // The text last drawn.
    const std::string& OutputText() const { return m_OutputText; }
    bool IsLinkActive() const { return bool_IsLink; }

    // Boxes of one link over the vertex positions of a built mesh (the link's vertex range,
    // split where a glyph starts left of the previous one: a line break).
    static void ComputeBoxes(HrefInfo_& link, const std::vector<engine::Vector3>& positions);
    // The first link with a box holding the point (local space), or none.
    static const HrefInfo_* HitTest(const std::vector<HrefInfo_>& links, engine::Vector2 localPoint);
    // Drawn glyphs of a text as the engine's text generator counts them.
    static int VisibleLength(std::string_view drawnText, bool richText);

    // The handler given to new widgets: opens the matching agreement page.
    static void DefaultLinkHandler(const std::string& name);

protected:
    void Awake() override;
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    template <class Replace>
    std::string Transform(const std::string& text, Replace replace);

    std::string m_OutputText;
    std::vector<HrefInfo_> m_HrefInfos;
    // The mesh lives only during a build here, so a rebuild on demand asks for a new one.
    bool meshBuilt_ = false;
    bool bool_IsLink = false;
    std::function<void(const std::string&)> linkFunc_Cb;
    std::weak_ptr<engine::RectTransform> rect_Parent;
    bool rectParentLooked_ = false;
};

}  // namespace zantrel
