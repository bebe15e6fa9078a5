/*
 * Draws a label whose text holds link markup and turns a click on it into a link name for the
 * handler. A mesh build puts a drawn form into the text, lets the base class generate vertices,
 * restores the markup, then walks it again to give each link a vertex range and boxes. Clicks are
 * converted to local space and looked up in those boxes. The ranges assume four vertices per
 * visible glyph, so VisibleLength has to agree with the generator. Each Transform call empties the
 * link list, so GetOutputText must come last in a build.
 */
#include "Agreement/UI/TolvaLinkText.h"

#include "Agreement/AgreementService.h"
#include "Agreement/UI/AgreementLinkOpener.h"
#include "EndOfFrame.h"
#include "GameObject.h"
#include "UI/LayoutRebuilder.h"
#include "UI/RectTransform.h"
#include "UI/RectTransformUtility.h"
#include "UI/TextGenerator.h"
#include "UI/VertexHelper.h"
#include "Utf.h"

#include <re2/re2.h>

#include <algorithm>

namespace zantrel {

namespace {

// Single-line, so that a link text may span line breaks.
const RE2& LinkPattern() {
    // The lazy middle group stops at the first closing tag, so two links on one line stay
    // separate. A name needs at least one character and cannot hold white space or '>'.
    static const RE2 pattern("(?s)<a i=([^>\\n\\s]+)>(.*?)(</a>)");
    return pattern;
}

struct LinkMatch {
    std::size_t begin = 0;  // of the whole link in the text
    std::size_t end = 0;
    std::string name;
    std::string linkText;
};

std::vector<LinkMatch> FindLinks(const std::string& text) {
    std::vector<LinkMatch> out;
    const re2::StringPiece input(text);
    re2::StringPiece groups[4];
    std::size_t pos = 0;
    while (pos <= text.size() && LinkPattern().Match(input, pos, text.size(), RE2::UNANCHORED, groups, 4)) {
        LinkMatch m;
        m.begin = static_cast<std::size_t>(groups[0].data() - text.data());
        m.end = m.begin + groups[0].size();
        m.name = std::string(groups[1].data(), groups[1].size());
        m.linkText = std::string(groups[2].data(), groups[2].size());
        out.push_back(std::move(m));
        pos = out.back().end;  // a match is never empty
    }
    return out;
}

constexpr float kZeroSqr = 9.9999994e-11f;

}  // namespace

// Copies the text around the links and lets replace append each link's new form to out. As out
// then holds everything produced so far, GetOutputText can measure where a link starts. With one
// link over bytes 1 to 13, byte 0 is copied, then the new form, then the tail from 13.
template <class Replace>
std::string TolvaLinkText::Transform(const std::string& text, Replace replace) {
    m_HrefInfos.clear();
    std::string out;
    std::size_t copied = 0;
    for (const LinkMatch& m : FindLinks(text)) {
        out.append(text, copied, m.begin - copied);
        replace(out, m);
        copied = m.end;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

std::string TolvaLinkText::GetOutputText_Init(const std::string& text) {
    return Transform(text, [](std::string& out, const LinkMatch& m) {
        out += "<color=#0000ffff>";
        out += m.linkText;
        out += "</color>";
    });
}

std::string TolvaLinkText::GetOutputText_Nomal(const std::string& text) {
    return Transform(text, [](std::string& out, const LinkMatch& m) { out += m.linkText; });
}

// Walks the links on its own because Transform would empty m_HrefInfos, which clicks still need
// between builds.
std::string TolvaLinkText::plainText() const {
    const std::string& source = text();
    std::string bare;
    std::size_t copied = 0;
    for (const LinkMatch& m : FindLinks(source)) {
        bare.append(source, copied, m.begin - copied);
        bare += m.linkText;
        copied = m.end;
    }
    bare.append(source, copied, std::string::npos);
    return supportRichText() ? engine::TextGenerator::StripRichText(bare) : bare;
}

// Counts code points, not bytes, and leaves out white space and line breaks, as they draw no
// glyph: "a b" gives 2.
int TolvaLinkText::VisibleLength(std::string_view drawnText, bool richText) {
    const std::string plain = richText ? engine::TextGenerator::StripRichText(drawnText) : std::string(drawnText);
    int count = 0;
    std::size_t pos = 0;
    while (pos < plain.size()) {
        std::size_t used = 0;
        const char32_t cp = runtime::DecodeUtf8(plain, pos, &used);
        if (!runtime::IsWhiteSpace(cp) && cp != U'\n') ++count;
        pos += used ? used : 1;
    }
    return count;
}

std::string TolvaLinkText::GetOutputText(const std::string& text, [[maybe_unused]] int vertexCount) {
    // Counted over the drawn form, so the ranges match the glyphs the generator made even when
    // other markup or earlier links come before a link.
    const bool rich = supportRichText();
    std::string drawn;
    // For "Hi " followed by a link on "Yo", before is 2 and through is 4, which gives vertices 8
    // to 15, both included.
    return Transform(text, [&](std::string& out, const LinkMatch& m) {
        drawn.assign(out);
        const int before = VisibleLength(drawn, rich);
        drawn += "<color=#0000ffff>" + m.linkText + "</color>";
        const int through = VisibleLength(drawn, rich);
        HrefInfo_ link;
        link.name = m.name;
        link.startIndex = perCharVerCount * before;
        link.endIndex = perCharVerCount * through - 1;
        m_HrefInfos.push_back(std::move(link));
        out += m.linkText;
    });
}

// Grows one box over the link's vertices and closes it at each line break. A link without visible
// glyphs has endIndex below startIndex, so it gets at most one box of zero size, which HitTest
// cannot match.
void TolvaLinkText::ComputeBoxes(HrefInfo_& link, const std::vector<engine::Vector3>& positions) {
    link.boxes.clear();
    const auto count = static_cast<std::int32_t>(positions.size());
    if (link.startIndex < 0 || link.startIndex >= count) return;
    const engine::Vector3& first = positions[static_cast<std::size_t>(link.startIndex)];
    float xMin = first.x, xMax = first.x, yMin = first.y, yMax = first.y;
    // Zero stands for "no glyph seen yet", so the link's first glyph is compared with nothing.
    // Later, if one glyph ends at x 40 and the next starts at 0, the box is closed between them.
    engine::Vector3 corner{0.0f, 0.0f, 0.0f};
    auto flush = [&] { link.boxes.push_back(engine::Rect(xMin, yMin, xMax - xMin, yMax - yMin)); };
    for (std::int32_t i = link.startIndex; i < link.endIndex && i < count; ++i) {
        const engine::Vector3& p = positions[static_cast<std::size_t>(i)];
        const std::int32_t j = i - link.startIndex;
        if (j % 4 == 1) {
            corner = p;  // top-right of a glyph
        } else if (j % 4 == 0 && corner.x * corner.x + corner.y * corner.y + corner.z * corner.z >= kZeroSqr &&
                   p.x < corner.x) {
            // The glyph starts left of the previous one: the link goes on on a new line.
            flush();
            // The new line's box starts from this vertex alone; keeping the old bounds would join
            // both lines into one box.
            xMin = xMax = p.x;
            yMin = yMax = p.y;
            continue;
        }
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    flush();
}

const HrefInfo_* TolvaLinkText::HitTest(const std::vector<HrefInfo_>& links, engine::Vector2 p) {
    for (const HrefInfo_& link : links) {
        for (const engine::Rect& box : link.boxes) {
            if (box.x <= p.x && p.x < box.x + box.width && box.y <= p.y && p.y < box.y + box.height) return &link;
        }
    }
    return nullptr;
}

void TolvaLinkText::OnPopulateMesh(engine::VertexHelper& vh) {
    meshBuilt_ = true;
    const std::string markup = text();
    if (!bool_IsLink) {
        setTextWithoutDirty(GetOutputText_Nomal(markup));
        Text::OnPopulateMesh(vh);
        setTextWithoutDirty(markup);
        return;
    }
    m_OutputText = GetOutputText_Init(markup);
    setTextWithoutDirty(m_OutputText);
    Text::OnPopulateMesh(vh);
    setTextWithoutDirty(markup);
    // Run for its effect on m_HrefInfos alone, and after GetOutputText_Init, which has just
    // emptied that list.
    GetOutputText(markup, vh.currentVertCount());

    std::vector<engine::Vector3> positions;
    positions.reserve(vh.vertices().size());
    for (const auto& v : vh.vertices()) positions.push_back(v.position);
    for (HrefInfo_& link : m_HrefInfos) ComputeBoxes(link, positions);

    auto go = gameObject();
    if (go && go->activeInHierarchy()) StartRoutine(RefrehLayout());
}

engine::Routine TolvaLinkText::RefrehLayout() {
    co_await engine::EndOfFrame();
    if (auto rect = Rect_Parent()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

std::shared_ptr<engine::RectTransform> TolvaLinkText::Rect_Parent() {
    // A separate flag marks the lookup as done, so a rectangle destroyed since then gives null,
    // which RefrehLayout tests for, instead of a new search.
    if (!rectParentLooked_) {
        rectParentLooked_ = true;
        auto own = rectTransform();
        std::shared_ptr<engine::RectTransform> parent;
        if (own && own->parent()) parent = std::dynamic_pointer_cast<engine::RectTransform>(own->parent());
        rect_Parent = parent ? parent : own;
    }
    return rect_Parent.lock();
}

void TolvaLinkText::OnPointerClick(engine::PointerEventData& eventData) {
    auto rect = rectTransform();
    if (!rect) return;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, eventData.position, local)) return;
    const HrefInfo_* link = HitTest(m_HrefInfos, local);
    if (!link || !linkFunc_Cb) return;
    const std::string name = link->name;  // the handler may rebuild the links
    // Copied so that a handler which calls Set_TextLinkFuncCB does not replace itself while it
    // runs.
    auto handler = linkFunc_Cb;
    handler(name);
}

void TolvaLinkText::DefaultLinkHandler(const std::string& name) {
    auto service = AgreementService::InnerService();
    if (name == "usage")
        AgreementLinkOpener::Open(service->TermsOfUseURL());
    else if (name == "privacy")
        AgreementLinkOpener::Open(service->PrivacyProtocolURL());
    else if (name == "child")
        AgreementLinkOpener::Open(service->ChildProtocolURL());
}

void TolvaLinkText::Awake() {
    Text::Awake();
    // Replaces whatever handler is set, so Set_TextLinkFuncCB has to come after Awake for its
    // handler to stay.
    linkFunc_Cb = &TolvaLinkText::DefaultLinkHandler;
    bool_IsLink = true;
    // A mesh built while the links were inactive has neither their colour nor their boxes; if
    // there is none yet, the first build makes both.
    if (meshBuilt_) Rebuild();
}

// An empty callback still activates the links: they are drawn blue, but OnPointerClick ignores
// them.
void TolvaLinkText::Set_TextLinkFuncCB(std::function<void(const std::string&)> cb) {
    linkFunc_Cb = std::move(cb);
    bool_IsLink = true;
    if (meshBuilt_) Rebuild();
}

}  // namespace zantrel
