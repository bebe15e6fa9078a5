#pragma once

#include <optional>
#include <string>

namespace engine {

// A text picture of what is on screen, for a person following the client in a terminal and for
// tests. For each active root canvas, bottom first, a line "[UI] <root object name>", then its
// visible widgets by object path below that root, in hierarchy order:
//   Panel/Title  Text "Welcome"
//   Panel/Phone  InputField "138" placeholder "Phone" (focused)
//   Panel/Pwd  InputField "******"          (passwords masked as the field shows them)
//   Panel/Agree  Toggle [x] "I agree"
//   Panel/Ok  Button "OK" (disabled)
// Texts inside a button, toggle or input field are shown with that widget. Widgets outside the
// screen, clipped away by a mask or fully transparent are left out. Then, when the immediate-mode
// GUI drew anything last frame, "[GUI]" and its visible controls in drawing order. Texts are
// shown without rich-text markup, line breaks as \n. Main thread only.
class ScreenTextView {
public:
    ScreenTextView() = delete;

    static std::string Render();
    // The view when it differs from the one returned last (the first call returns it);
    // the client's --show-ui prints what this gives once per frame. The canvases are walked again
    // only after a change counted by SceneRevision or a new screen size; the view built is still
    // compared with the last one returned.
    static std::optional<std::string> TakeIfChanged();
    static void ResetChangeDetector();

    // A change detector of its own, by the same rule as TakeIfChanged, for a second follower of
    // the screen (the client's screenshots beside --show-ui).
    class Changes {
    public:
        std::optional<std::string> TakeIfChanged();
        void Reset() { last_.reset(); }

    private:
        std::optional<std::string> last_;
    };
};

}  // namespace engine
