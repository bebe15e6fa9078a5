#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Input/InputActionCallbackContext.h"
#include "Input/InputActionEvent.h"
#include "Input/InputActionPhase.h"
#include "Input/InputActionType.h"
#include "Input/InputBinding.h"
#include "Json.h"

namespace engine {

class InputActionMap;
class InputControl;

// An action: a name, a type, an expected control type and bindings to controls. Enabled, it
// follows its bound controls in InputSystem's input step:
// - Button: a press (actuation at or above 0.5) raises started then performed; the release of
//   every bound control raises canceled.
// - Value: the most actuated bound control drives the value; leaving the default (zero) raises
//   started then performed, each further change performed, the return to zero canceled.
// - PassThrough: every change raises performed.
// Several actions may share a control; each follows it on its own. Enabling with a control
// already actuated reports that state in the next input step when the action has the initial
// state check (always for Value); otherwise the action waits until the control is released.
// Disabling an action in progress raises canceled. Composites: "2DVector" (parts up, down,
// left, right; normalised unless "2DVector(mode=1)" or mode=2 for analog) and "1DAxis"
// (negative, positive). Interactions and processors are kept as given but not applied.
// Main thread only.
class InputAction {
public:
    using CallbackContext = InputActionCallbackContext;

    // A stand-alone action (not in a map); `binding` is an optional first binding path.
    explicit InputAction(std::string name = {}, InputActionType type = InputActionType::Value, std::string binding = {},
                         std::string interactions = {}, std::string processors = {},
                         std::string expectedControlType = {});
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    const std::string& expectedControlType() const { return expectedControlType_; }
    const std::string& interactions() const { return interactions_; }
    const std::string& processors() const { return processors_; }
    bool initialStateCheck() const { return initialStateCheck_; }
    InputActionMap* actionMap() const { return map_; }

    // This action's bindings, in binding order (composites followed by their parts).
    std::vector<InputBinding> bindings() const;
    // Adds a binding path (stand-alone actions and actions of a map alike).
    void AddBinding(std::string path, std::string interactions = {}, std::string processors = {});
    // A composite ("2DVector") and its parts, as name/path pairs.
    void AddCompositeBinding(std::string composite, const std::vector<std::pair<std::string, std::string>>& parts);

    void Enable();
    void Disable();
    bool enabled() const { return phase_ != InputActionPhase::Disabled; }
    InputActionPhase phase() const { return phase_; }

    InputActionEvent started;
    InputActionEvent performed;
    InputActionEvent canceled;

    template <class T>
    T ReadValue() const {
        CallbackContext c;
        c.value = value_;
        return c.ReadValue<T>();
    }
    bool IsPressed() const;
    bool IsInProgress() const { return phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed; }
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;
    bool WasPerformedThisFrame() const;
    bool triggered() const { return WasPerformedThisFrame(); }
    InputControl* activeControl() const { return activeControl_; }
    // The controls the bindings resolve to at present.
    std::vector<InputControl*> controls();

    std::string ToString() const;  // "Map/Name[/Keyboard/space,...]"

    // Action map and asset internals.
    void Evaluate();
    void ClearCallbacks();
    // Bindings resolve again at the next use (devices, mask or bindings changed).
    void InvalidateBindings() {
        resolvedOnce_ = false;
        MarkUnevaluated();
    }
    runtime::Json ToJson() const;
    static std::unique_ptr<InputAction> FromJson(const runtime::Json& json, InputActionMap* map);

private:
    // The next Evaluate looks at the controls again (see InputSystem::NoteActionChanged).
    void MarkUnevaluated();
    friend class InputActionMap;

    struct Part {
        std::string name;
        std::vector<InputControl*> controls;
    };
    struct Resolved {
        InputControl* control = nullptr;  // simple binding
        bool composite = false;
        std::string compositeKind;  // lower-case "2dvector" or "1daxis"
        int mode = 0;               // 2DVector: 0 normalised, 1 digital, 2 analog
        std::vector<Part> parts;
    };
    struct Sample {
        float magnitude = 0.0f;
        Vector2 value;
        InputControl* control = nullptr;
    };

    const std::vector<InputBinding>& bindingList() const;
    std::vector<InputBinding>& bindingList();
    void resolve();
    Sample sample();
    bool wantsVector() const;
    void raise(InputActionPhase phase, InputControl* control, Vector2 value);

    std::string name_;
    std::string id_;
    InputActionType type_;
    std::string expectedControlType_;
    std::string interactions_;
    std::string processors_;
    bool initialStateCheck_ = false;
    InputActionMap* map_ = nullptr;
    std::vector<InputBinding> ownBindings_;

    InputActionPhase phase_ = InputActionPhase::Disabled;
    Vector2 value_;
    InputControl* activeControl_ = nullptr;
    double startTime_ = 0.0;
    bool suppressUntilRest_ = false;
    std::uint64_t pressedUpdate_ = 0;
    std::uint64_t releasedUpdate_ = 0;
    std::uint64_t performedUpdate_ = 0;

    std::vector<Resolved> resolved_;
    std::uint64_t resolvedGeneration_ = 0;
    bool resolvedOnce_ = false;
    // The control values and devices of the last evaluation (see Evaluate).
    bool evaluated_ = false;
    std::uint64_t evaluatedVersion_ = 0;
    std::uint64_t evaluatedGeneration_ = 0;
};

}  // namespace engine
