// A UI built from a template, driven by object path and read back as the screen text view.
#include <functional>
#include <string>
#include <vector>

#include "Content/Template.h"
#include "Content/TemplateContext.h"
#include "JsonUtil.h"
#include "TypeRegistry.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/EventTrigger.h"
#include "UI/IEventTarget.h"
#include "UI/InputField.h"
#include "UI/RectTransform.h"
#include "UI/ScreenTextView.h"
#include "UI/Text.h"
#include "UI/Toggle.h"
#include "UiFixture.h"

namespace uitest {
namespace {

using engine::ScreenTextView;
using engine::UiDriver;

// The screen's own behaviour, wired to the widgets by the template.
class TestLoginView : public engine::Behaviour, public engine::ISerializableComponent, public engine::IEventTarget {
public:
    // Turns the three reference fields into component pointers. They lead to widgets in other
    // objects of the same template, so the view needs no lookup by path later, and the pointers
    // differ from one instance to the next.
    void Deserialize(const runtime::Json& f, engine::TemplateContext& c) override {
        title = c.ComponentRef<engine::Text>(f["title"]);
        phone = c.ComponentRef<engine::InputField>(f["phone"]);
        agree = c.ComponentRef<engine::Toggle>(f["agree"]);
    }
    // Answers to one method name. Returning false tells the caller that the name is unknown here;
    // true means the call was handled, whichever of the two messages it set. The event argument is
    // ignored.
    bool InvokeEventMethod(std::string_view method, const engine::EventArgument&) override {
        if (method != "OnLogin") return false;
        // The choice rests on the toggle's state at the moment of the click, so a test must let
        // the click on Agree take effect before it clicks Login. The refusal carries a colour tag
        // on purpose: the screen view is expected to show the words without it.
        title->setText(agree->isOn() ? "Welcome, " + phone->text() : "<color=red>Please agree first</color>");
        return true;
    }
    std::shared_ptr<engine::Text> title;
    std::shared_ptr<engine::InputField> phone;
    std::shared_ptr<engine::Toggle> agree;
};

// References are paths from the template's root, even deep inside it: the Phone field names its
// own child as Panel/Phone/Text, and "." is the root itself. Texts and the check mark switch
// raycastTarget off so that a click at their place lands on the widget that owns them. The layout
// group leaves heights to the children: 40 + 50 + 50 + 40 + 50 is 230, plus four gaps of 10 and 40
// of padding gives 310, which fits the panel's 500.
constexpr const char* kTemplate = R"json({
  "name": "LoginView",
  "transform": {"type": "RectTransform"},
  "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"},
                 {"type": "TestLoginView", "fields": {
                    "title": {"$ref": "Panel/Title", "component": "Text"},
                    "phone": {"$ref": "Panel/Phone", "component": "InputField"},
                    "agree": {"$ref": "Panel/Agree", "component": "Toggle"}}}],
  "children": [
    {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "StandaloneInputModule"}]},
    {"name": "Panel",
     "transform": {"type": "RectTransform", "fields": {"sizeDelta": [400, 500]}},
     "components": [{"type": "Image", "fields": {"color": "#20202080"}},
                    {"type": "VerticalLayoutGroup", "fields": {"padding": [20, 20, 20, 20], "spacing": 10,
                      "childControlWidth": true, "childControlHeight": false, "childForceExpandHeight": false}}],
     "children": [
       {"name": "Title", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [0, 40]}},
        "components": [{"type": "Text", "fields": {"text": "Log in", "fontSize": 24, "alignment": "MiddleCenter",
                                                    "raycastTarget": false}}]},
       {"name": "Phone", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [0, 50]}},
        "components": [{"type": "Image"},
                       {"type": "InputField", "fields": {"characterLimit": 11, "keyboardType": "PhonePad",
                          "textComponent": {"$ref": "Panel/Phone/Text", "component": "Text"},
                          "placeholder": {"$ref": "Panel/Phone/Placeholder", "component": "Text"}}}],
        "children": [
          {"name": "Text", "transform": {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
           "components": [{"type": "Text", "fields": {"supportRichText": false, "raycastTarget": false}}]},
          {"name": "Placeholder", "transform": {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
           "components": [{"type": "Text", "fields": {"text": "Phone number", "raycastTarget": false}}]}]},
       {"name": "Password", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [0, 50]}},
        "components": [{"type": "Image"},
                       {"type": "InputField", "fields": {"contentType": "Password",
                          "textComponent": {"$ref": "Panel/Password/Text", "component": "Text"}}}],
        "children": [
          {"name": "Text", "transform": {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
           "components": [{"type": "Text", "fields": {"raycastTarget": false}}]}]},
       {"name": "Agree", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [0, 40]}},
        "components": [{"type": "Image"},
                       {"type": "Toggle", "fields": {"isOn": false,
                          "graphic": {"$ref": "Panel/Agree/Check", "component": "Image"}}}],
        "children": [
          {"name": "Check", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [20, 20]}},
           "components": [{"type": "Image", "fields": {"raycastTarget": false}}]},
          {"name": "Label", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [300, 30]}},
           "components": [{"type": "Text", "fields": {"text": "I accept the terms", "raycastTarget": false}}]}]},
       {"name": "Login", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [0, 50]}},
        "components": [{"type": "Image"},
                       {"type": "Button", "fields": {"onClick": [{"target": {"$ref": ".", "component": "TestLoginView"},
                                                                  "method": "OnLogin"}]}}],
        "children": [
          {"name": "Label", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [200, 40]}},
           "components": [{"type": "Text", "fields": {"text": "Log in", "raycastTarget": false}}]}]}
     ]}
  ]
})json";

class TemplateUiTest : public UiTest {
protected:
    // The template names TestLoginView by string, so the name has to be registered before a test
    // calls Instantiate. The base runs first and registers the engine's UI types.
    void SetUp() override {
        UiTest::SetUp();
        engine::TypeRegistry::Register<TestLoginView>("TestLoginView");
    }
    // The reverse of SetUp: the base drops the player first, and only then is the type name taken
    // away.
    void TearDown() override {
        UiTest::TearDown();
        engine::TypeRegistry::Unregister("TestLoginView");
    }

    // Parses, creates and instantiates kTemplate, giving null on failure. It uses EXPECT because
    // the fatal ASSERT macros need a function that returns void; callers must therefore assert on
    // the root themselves before using it.
    std::shared_ptr<engine::GameObject> Instantiate() {
        auto json = runtime::ParseJson(kTemplate);
        std::string error;
        auto tpl = engine::Template::Create("Test/LoginView", *json, nullptr, &error);
        EXPECT_TRUE(tpl) << error;
        // Without this return the next step would be given an empty template, and its error would
        // hide the one just reported.
        if (!tpl) return nullptr;
        // The same error string is passed again, so the message printed below belongs to this
        // step.
        auto root = engine::Template::Instantiate(tpl, engine::InstantiateParams{}, &error);
        EXPECT_TRUE(root) << error;
        return root;
    }
};

TEST_F(TemplateUiTest, TypesAndClicksThroughATemplateByPathAndTheViewShowsTheResult) {
    auto root = Instantiate();
    ASSERT_TRUE(root);
    Frame();
    // The root is listed by its instance name, with the (Clone) suffix, and the widgets by their
    // path below it. Each widget takes one line: labels, placeholder and check mark are folded
    // into their owner's line, while EventSystem and the plain images get none.
    EXPECT_EQ(ScreenTextView::Render(),
              "[UI] LoginView(Clone)\n"
              "  Panel/Title  Text \"Log in\"\n"
              "  Panel/Phone  InputField \"\" placeholder \"Phone number\"\n"
              "  Panel/Password  InputField \"\"\n"
              "  Panel/Agree  Toggle [ ] \"I accept the terms\"\n"
              "  Panel/Login  Button \"Log in\"\n");

    // Fourteen characters go into a field limited to eleven, so the trailing 999 is dropped and
    // 13800138000 remains. The welcome text further down depends on this.
    ASSERT_TRUE(UiDriver::Type("LoginView(Clone)/Panel/Phone", "13800138000999"));
    // Seven characters, which is why the view later shows seven asterisks.
    ASSERT_TRUE(UiDriver::Type("LoginView(Clone)/Panel/Password", "hunter2"));
    // Agree is still off here, so OnLogin takes the refusal branch.
    ASSERT_TRUE(UiDriver::Click("LoginView(Clone)/Panel/Login"));
    Flush();
    // Only the title matters at this point, so a part of the view is searched for instead of
    // comparing the whole. The match also shows that the colour tags were left out.
    EXPECT_NE(ScreenTextView::Render().find("Panel/Title  Text \"Please agree first\""), std::string::npos)
        << ScreenTextView::Render();

    // Each click is flushed before the next one, so the toggle is already on when OnLogin reads
    // it.
    ASSERT_TRUE(UiDriver::Click("LoginView(Clone)/Panel/Agree"));
    Flush();
    ASSERT_TRUE(UiDriver::Click("LoginView(Clone)/Panel/Login"));
    Flush();
    // The phone line has lost its placeholder because the field now holds text, and the toggle's
    // box is ticked.
    EXPECT_EQ(ScreenTextView::Render(),
              "[UI] LoginView(Clone)\n"
              "  Panel/Title  Text \"Welcome, 13800138000\"\n"
              "  Panel/Phone  InputField \"13800138000\"\n"
              "  Panel/Password  InputField \"*******\"\n"
              "  Panel/Agree  Toggle [x] \"I accept the terms\"\n"
              "  Panel/Login  Button \"Log in\"\n");
    // The password never appears in what the view shows.
    EXPECT_EQ(ScreenTextView::Render().find("hunter2"), std::string::npos);
}

// TakeIfChanged hands over the view when it differs from the one taken before and is empty
// otherwise. Taking it is what marks it as seen, so the order of the calls below matters.
TEST_F(TemplateUiTest, TheChangeDetectorGivesEachNewScreenOnce) {
    auto root = Instantiate();
    ASSERT_TRUE(root);
    Frame();
    auto first = ScreenTextView::TakeIfChanged();
    ASSERT_TRUE(first);
    EXPECT_NE(first->find("[UI] LoginView(Clone)"), std::string::npos);
    // A frame in which nothing changes must not count as a new screen.
    Frame();
    EXPECT_FALSE(ScreenTextView::TakeIfChanged());
    UiDriver::Click("LoginView(Clone)/Panel/Agree");
    Flush();
    auto second = ScreenTextView::TakeIfChanged();
    ASSERT_TRUE(second);
    EXPECT_NE(second->find("Toggle [x]"), std::string::npos);
    // No frame runs between the deactivation and the reading, so the detector has to notice it at
    // once. With no canvas left the result is a fixed line, not an empty string, and value_or
    // makes a missing result fail the comparison instead of reading an empty optional.
    root->SetActive(false);
    EXPECT_EQ(ScreenTextView::TakeIfChanged().value_or(""), "(nothing on screen)\n");
}

// The detector walks the canvases again only after a counted change: every kind of change that
// alters the view must reach it, each giving exactly the freshly rendered view.
TEST_F(TemplateUiTest, EveryKindOfChangeReachesTheChangeDetector) {
    auto root = Instantiate();
    ASSERT_TRUE(root);
    // Looks the object up afresh at each call, since the steps rename, reorder and destroy
    // objects. An empty path leaves a trailing slash and stands for the panel itself.
    auto find = [&](const std::string& path) { return engine::GameObject::Find("LoginView(Clone)/Panel/" + path); };
    // transform() gives the base type, and the anchored position exists only on RectTransform,
    // hence the cast.
    auto rect = [&](const std::string& path) {
        return engine::ComponentPointerCast<engine::RectTransform>(find(path)->transform());
    };
    // One change and the name under which a failure reports it.
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps share one instance and run in order, each on what the earlier ones left. Login is
    // called Go from the third step on, so later steps look for Go, and Phone is deactivated only
    // after the steps that edit it. A new step has to alter the visible text at its place in the
    // list, otherwise the detector rightly stays silent and the test fails. The setters without
    // notify are here because skipping listeners must not skip the change count.
    const std::vector<Step> steps = {
        {"text", [&] { find("Title")->GetComponent<engine::Text>()->setText("Hello"); }},
        {"text colour made transparent",
         [&] { find("Title")->GetComponent<engine::Text>()->setColor(engine::Color(1, 1, 1, 0)); }},
        {"object renamed", [&] { find("Login")->setName("Go"); }},
        {"toggle set without notify",
         [&] { find("Agree")->GetComponent<engine::Toggle>()->SetIsOnWithoutNotify(true); }},
        {"field text set without notify",
         [&] { find("Phone")->GetComponent<engine::InputField>()->SetTextWithoutNotify("138"); }},
        {"field focused", [&] { find("Phone")->GetComponent<engine::InputField>()->ActivateInputField(); }},
        {"button disabled", [&] { find("Go")->GetComponent<engine::Button>()->setInteractable(false); }},
        {"sibling order", [&] { find("Go")->transform()->SetAsFirstSibling(); }},
        {"component disabled", [&] { find("Agree/Label")->GetComponent<engine::Text>()->setEnabled(false); }},
        {"component added", [&] { find("Agree/Label")->AddComponent<engine::Text>()->setText("Terms"); }},
        {"group alpha", [&] { find("Password")->AddComponent<engine::CanvasGroup>()->setAlpha(0.0f); }},
        {"object deactivated", [&] { find("Phone")->SetActive(false); }},
        {"object destroyed", [&] { engine::Object::Destroy(find("Go")); }},
        {"panel moved off the screen",
         [&] {
             // Far beyond the 800-wide screen, so nothing of the panel can remain in sight.
             rect("")->setAnchoredPosition({100000.0f, 0.0f});
         }},
        {"panel back, canvas order",
         [&] {
             // Two changes in one step: they have to arrive together as one new view, with nothing
             // left over for the second frame.
             rect("")->setAnchoredPosition({0.0f, 0.0f});
             root->GetComponent<engine::Canvas>()->setSortingOrder(5);
         }},
    };
    // The opening screen is taken before the loop. Left in place, it would be handed out in the
    // first step and hide a change that was missed.
    Frame();
    ASSERT_TRUE(ScreenTextView::TakeIfChanged());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Frame();
        auto got = ScreenTextView::TakeIfChanged();
        ASSERT_TRUE(got) << ScreenTextView::Render();
        // Compares with a view rendered anew, so a detector that reports a change but returns an
        // outdated text is caught too.
        EXPECT_EQ(*got, ScreenTextView::Render());
        // A second, idle frame proves that the step is used up. A late effect would otherwise be
        // credited to the next step and mask a change that was not counted.
        Frame();
        EXPECT_FALSE(ScreenTextView::TakeIfChanged());
    }
}

TEST_F(TemplateUiTest, EventTriggerEntriesFromATemplateCallTheirTargets) {
    // The reference to Sure has no component key, so the target is the object itself, and the
    // stored argument false goes to its SetActive. The two entries give their event once by name
    // and once by number.
    auto json = runtime::ParseJson(R"json({"name": "Dialog", "transform": {"type": "RectTransform"},
        "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
        "children": [
          {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "StandaloneInputModule"}]},
          {"name": "Sure", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [120, 40]}},
           "components": [{"type": "Image"},
                          {"type": "EventTrigger", "fields": {"triggers": [
                             {"eventID": "PointerClick", "callbacks": [{"target": {"$ref": "Sure"}, "method": "SetActive",
                                                                         "argument": false}]},
                             {"eventID": 2, "callbacks": []}]}}]}]})json");
    auto tpl = engine::Template::Create("Test/Dialog", *json, nullptr);
    ASSERT_TRUE(tpl);
    auto root = engine::Template::Instantiate(tpl, engine::InstantiateParams{});
    ASSERT_TRUE(root);
    auto trigger = root->transform()->Find("Sure")->gameObject()->GetComponent<engine::EventTrigger>();
    // The entry without callbacks is kept, so its index stays as in the template.
    ASSERT_EQ(trigger->triggers().size(), 2u);
    // The number 2 from the template is read as PointerDown.
    EXPECT_EQ(trigger->triggers()[1].eventID, engine::EventTriggerType::PointerDown);
    Frame();
    ASSERT_TRUE(UiDriver::Click("Dialog(Clone)/Sure"));
    Flush();
    // The lookup goes through the parent's transform, which still reaches the object once it is
    // inactive.
    EXPECT_FALSE(root->transform()->Find("Sure")->gameObject()->activeSelf());
}

// Here the fault is the type of one value: fontSize is given a word. The template itself is still
// created, as field values are read only when an instance is built, so the error comes from
// Instantiate.
TEST_F(TemplateUiTest, ABadFieldFailsTheInstantiationAndNamesIt) {
    auto json = runtime::ParseJson(R"json({"name": "Bad", "transform": {"type": "RectTransform"},
        "components": [{"type": "Text", "fields": {"fontSize": "big"}}]})json");
    auto tpl = engine::Template::Create("Test/Bad", *json, nullptr);
    ASSERT_TRUE(tpl);
    std::string error;
    EXPECT_FALSE(engine::Template::Instantiate(tpl, engine::InstantiateParams{}, &error));
    // The message has to name the field, or the author of a large template could not find the bad
    // value.
    EXPECT_NE(error.find("fontSize"), std::string::npos) << error;
}

// A copy of one object of an instance: references inside it point into the copy, the others to the
// instance it came from; the copy takes the template's state, not what code changed since.
TEST_F(TemplateUiTest, ACopyOfATemplateObjectResolvesItsOwnReferencesInsideTheCopy) {
    auto root = Instantiate();
    ASSERT_TRUE(root);
    auto panel = root->transform()->Find("Panel")->gameObject();
    auto title = root->transform()->Find("Panel/Title")->gameObject()->GetComponent<engine::Text>();
    // Changes the instance only. The copy made below must still read "Log in", which tells a copy
    // of the template's state from a copy of the live object.
    title->setText("changed in code");
    auto view = root->GetComponent<TestLoginView>();

    // A null parent makes the copy a root of its own, which the root comparison below relies on.
    auto copyOfRoot = engine::Template::Copy(root, nullptr);
    ASSERT_TRUE(copyOfRoot);
    auto copiedView = copyOfRoot->GetComponent<TestLoginView>();
    ASSERT_TRUE(copiedView && copiedView->title);
    // A different pointer alone could still lead to some other instance, so the next check walks
    // from the copied title up to the root and expects the copy there.
    EXPECT_NE(copiedView->title, view->title);
    EXPECT_EQ(copiedView->title->gameObject()->transform()->root(), copyOfRoot->transform());
    EXPECT_EQ(copiedView->title->text(), "Log in");

    // This time only a part of the instance is copied, under the original root. The copy gets the
    // (Clone) suffix and so does not clash with its sibling Panel.
    auto copyOfPanel = engine::Template::Copy(panel, root->transform());
    ASSERT_TRUE(copyOfPanel);
    EXPECT_EQ(copyOfPanel->name(), "Panel(Clone)");
    EXPECT_EQ(copyOfPanel->transform()->parent(), root->transform());
    ASSERT_TRUE(copyOfPanel->transform()->Find("Title"));
    // A copy of a copy still knows its node.
    EXPECT_TRUE(engine::Template::Copy(copyOfPanel, root->transform()));

    // An object made in code comes from no template, so there is nothing to copy from: the result
    // is null and a message is logged.
    auto made = engine::GameObject::Create("MadeInCode");
    // Emptied first, so that the message found below can only come from this call.
    logs.Clear();
    EXPECT_FALSE(engine::Template::Copy(made, nullptr));
    EXPECT_TRUE(logs.Contains("cannot be copied"));
}

}  // namespace
}  // namespace uitest
