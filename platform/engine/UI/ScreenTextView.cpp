#include "UI/ScreenTextView.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "GameObject.h"
#include "SceneRevision.h"
#include "Screen.h"
#include "IMGUI/GuiRecording.h"
#include "Input/PlayerHooks.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/InputField.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"
#include "UI/Toggle.h"
#include "UI/UiSystem.h"

namespace engine {

namespace {

std::optional<std::string>& LastTaken() {
    static std::optional<std::string> last;
    return last;
}

PlayerHooks& Hooks() {
    static PlayerHooks hooks(nullptr, [] { LastTaken().reset(); });
    return hooks;
}

std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            continue;
        } else if (c == '"') {
            out += "\\\"";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

bool Shown(const GameObject& go) {
    auto rt = ComponentPointerCast<RectTransform>(go.transform());
    if (!rt || !UiSystem::IsOnScreen(*rt)) return false;
    return CanvasGroup::GroupAlpha(go) > 0.0f;
}

std::string RelativePath(const GameObject& root, const GameObject& go) {
    if (&root == &go) return ".";
    std::string path = go.name();
    for (auto t = go.transform()->parent(); t; t = t->parent()) {
        auto owner = t->gameObject();
        if (!owner || owner.get() == &root) break;
        path = owner->name() + "/" + path;
    }
    return path;
}

bool IsWidget(const GameObject& go) {
    return go.GetComponent<Button>() || go.GetComponent<Toggle>() || go.GetComponent<InputField>();
}

// Visible texts in the widget's subtree, not entering nested widgets.
void CollectTexts(const GameObject& go, bool top, std::vector<std::string>& out) {
    if (!go.activeInHierarchy()) return;
    if (!top && IsWidget(go)) return;
    for (const auto& t : go.GetComponents<Text>()) {
        if (t->isActiveAndEnabled() && t->effectiveAlpha() > 0.0f && !t->text().empty()) out.push_back(t->plainText());
    }
    for (const auto& child : go.transform()->children()) {
        if (auto c = child->gameObject()) CollectTexts(*c, false, out);
    }
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += " ";
        out += p;
    }
    return out;
}

void Describe(const GameObject& root, const GameObject& go, std::string& out) {
    if (!go.activeInHierarchy()) return;
    bool shown = Shown(go);
    std::string path = RelativePath(root, go);
    if (shown) {
        if (auto f = go.GetComponent<InputField>(); f && f->isActiveAndEnabled()) {
            std::string line = "  " + path + "  InputField " + Quote(f->displayText());
            auto ph = f->placeholder();
            if (f->text().empty() && ph) {
                if (auto pt = ComponentPointerCast<Text>(ph)) line += " placeholder " + Quote(pt->plainText());
            }
            if (f->isFocused()) line += " (focused)";
            if (!f->IsInteractable()) line += " (disabled)";
            out += line + "\n";
            return;  // its texts are the field's own
        }
        if (auto t = go.GetComponent<Toggle>(); t && t->isActiveAndEnabled()) {
            std::vector<std::string> texts;
            CollectTexts(go, true, texts);
            std::string line = "  " + path + "  Toggle " + (t->isOn() ? "[x]" : "[ ]");
            if (!texts.empty()) line += " " + Quote(Joined(texts));
            if (!t->IsInteractable()) line += " (disabled)";
            out += line + "\n";
        } else if (auto b = go.GetComponent<Button>(); b && b->isActiveAndEnabled()) {
            std::vector<std::string> texts;
            CollectTexts(go, true, texts);
            std::string line = "  " + path + "  Button";
            if (!texts.empty()) line += " " + Quote(Joined(texts));
            if (!b->IsInteractable()) line += " (disabled)";
            out += line + "\n";
        } else {
            for (const auto& t : go.GetComponents<Text>()) {
                if (t->isActiveAndEnabled() && t->effectiveAlpha() > 0.0f && !t->text().empty()) {
                    out += "  " + path + "  Text " + Quote(t->plainText()) + "\n";
                }
            }
        }
    }
    bool widget = IsWidget(go);
    for (const auto& child : go.transform()->children()) {
        auto c = child->gameObject();
        if (!c) continue;
        // Texts of a widget were shown with it; nested widgets still get their own lines.
        if (widget) {
            std::vector<std::shared_ptr<GameObject>> stack{c};
            while (!stack.empty()) {
                auto x = stack.back();
                stack.pop_back();
                if (!x->activeInHierarchy()) continue;
                if (IsWidget(*x)) {
                    Describe(root, *x, out);
                    continue;
                }
                auto kids = x->transform()->children();
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                    if (auto k = (*it)->gameObject()) stack.push_back(k);
                }
            }
        } else {
            Describe(root, *c, out);
        }
    }
}

std::string GuiLine(const GuiRecord& r) {
    std::string line = "  ";
    switch (r.kind) {
        case GuiRecord::Kind::Box:
            line += "Box";
            break;
        case GuiRecord::Kind::Label:
            line += "Label";
            break;
        case GuiRecord::Kind::Button:
            line += "Button";
            break;
        case GuiRecord::Kind::TextField:
            line += "TextField";
            break;
        case GuiRecord::Kind::Toggle:
            line += std::string("Toggle ") + (r.on ? "[x]" : "[ ]");
            break;
        case GuiRecord::Kind::Texture:
            line += "Texture";
            break;
        case GuiRecord::Kind::ScrollView:
            line += "ScrollView";
            break;
    }
    if (!r.text.empty() || r.kind == GuiRecord::Kind::TextField) line += " " + Quote(r.text);
    if (r.focused) line += " (focused)";
    if (!r.enabled) line += " (disabled)";
    return line + "\n";
}

}  // namespace

namespace {

// The [UI] part: each active root canvas's widgets.
std::string RenderCanvases() {
    std::string out;
    std::vector<const GameObject*> roots;
    for (Canvas* c : UiSystem::RootCanvases()) {
        auto go = c->gameObject();
        if (!go) continue;
        auto rootT = go->transform()->root();
        auto root = rootT ? rootT->gameObject() : go;
        if (std::find(roots.begin(), roots.end(), root.get()) != roots.end()) continue;
        roots.push_back(root.get());
        out += "[UI] " + root->name() + "\n";
        Describe(*root, *go, out);
    }
    return out;
}

// The immediate-mode GUI part's lines (after its "[GUI]" title) from its last frame, into
// `lines`.
void AppendGuiLines(std::string& lines) {
    const GuiRecording& gui = GuiRecording::Last();
    for (const auto& r : gui.items) {
        if (!r.visible) continue;
        if (r.text.empty() && r.kind != GuiRecord::Kind::TextField && r.kind != GuiRecord::Kind::Button &&
            r.kind != GuiRecord::Kind::Toggle) {
            continue;
        }
        lines += GuiLine(r);
    }
}

constexpr std::string_view kGuiTitle = "[GUI]\n";
constexpr std::string_view kNothing = "(nothing on screen)\n";

// The whole view from a [UI] part and the immediate-mode GUI part's lines.
std::string Compose(const std::string& canvases, const std::string& guiLines) {
    std::string out = canvases;
    if (!guiLines.empty()) {
        out += kGuiTitle;
        out += guiLines;
    }
    if (out.empty()) out = kNothing;
    return out;
}

// Whether `text` is what Compose(canvases, guiLines) gives, without building it.
bool IsComposition(std::string_view text, std::string_view canvases, std::string_view guiLines) {
    if (canvases.empty() && guiLines.empty()) return text == kNothing;
    const std::size_t gui = guiLines.empty() ? 0 : kGuiTitle.size() + guiLines.size();
    if (text.size() != canvases.size() + gui || !text.starts_with(canvases)) return false;
    if (guiLines.empty()) return true;
    text.remove_prefix(canvases.size());
    return text.starts_with(kGuiTitle) && text.substr(kGuiTitle.size()) == guiLines;
}

std::string Compose(const std::string& canvases) {
    std::string guiLines;
    AppendGuiLines(guiLines);
    return Compose(canvases, guiLines);
}

// The [UI] part as last rendered, kept while nothing it shows has changed: no change counted
// by SceneRevision and the same screen size. The followers' views are built from it, so a frame
// without changes costs no walk of the canvases.
struct CanvasCache {
    bool valid = false;
    std::uint64_t revision = 0;
    int width = 0;
    int height = 0;
    std::string text;
};

const std::string& CachedCanvases() {
    static CanvasCache cache;
    const std::uint64_t revision = SceneRevision::Current();
    const int width = Screen::width();
    const int height = Screen::height();
    if (!cache.valid || cache.revision != revision || cache.width != width || cache.height != height) {
        cache.text = RenderCanvases();
        // Rendering reads only; a bump during it (none is expected) would simply render again.
        cache.revision = revision;
        cache.width = width;
        cache.height = height;
        cache.valid = true;
    }
    return cache.text;
}

}  // namespace

std::string ScreenTextView::Render() {
    Hooks().Ensure();
    return Compose(RenderCanvases());
}

namespace {

std::optional<std::string> TakeIfDiffers(std::optional<std::string>& last) {
    Hooks().Ensure();
    const std::string& canvases = CachedCanvases();
    // The GUI lines go into a buffer kept across frames; the view is built only when it changed.
    thread_local std::string guiLines;
    guiLines.clear();
    AppendGuiLines(guiLines);
    if (last && IsComposition(*last, canvases, guiLines)) return std::nullopt;
    std::string now = Compose(canvases, guiLines);
    last = now;
    return now;
}

}  // namespace

std::optional<std::string> ScreenTextView::TakeIfChanged() { return TakeIfDiffers(LastTaken()); }

std::optional<std::string> ScreenTextView::Changes::TakeIfChanged() { return TakeIfDiffers(last_); }

void ScreenTextView::ResetChangeDetector() { LastTaken().reset(); }

}  // namespace engine
