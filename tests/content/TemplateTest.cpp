/*
 * Tests the route from template JSON to live objects. SetUp packs the JSON assets into one
 * in-memory bundle, loads it and keeps the Main template; the tests then instantiate templates and
 * compare the tree, transforms, components and references with the JSON. Faulty content is caught
 * at different stages: a wrong shape when the template is created, an unknown type or refused
 * field when it is instantiated. A dangling reference only warns. Failed instantiations must leave
 * the scene's root count as it was.
 */
#include "ContentFixture.h"

#include "Content/AssetBundle.h"
#include "Content/BundleWriter.h"
#include "Content/InstantiateOperation.h"

using namespace engine;
using contenttest::Bytes;
using contenttest::Label;
using contenttest::Spinner;

namespace {

// The numbers and names expected of Main below come from here. A "$ref" path starts below the
// template's root, so it is "Arm/Hand" without "Main". The Spinner on the root refers to an object
// and a Label further down, so its references can be resolved only once those exist. The two
// "$asset" values show both accepted forms: a full path and a bare name.
const char* kMain = R"({
  "name": "Main", "layer": 5, "tag": "Main",
  "transform": {"position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "Spinner", "fields": {
    "speed": 2.5,
    "target": {"$ref": "Arm/Hand"},
    "label": {"$ref": "Arm/Hand", "component": "Label"},
    "settings": {"$asset": "Assets/Bundle/Base/Settings.asset"},
    "sibling": {"$asset": "UIRoot"}}}],
  "children": [
    {"name": "Arm", "transform": {"position": [0, 1, 0]}, "children": [
      {"name": "Hand", "components": [{"type": "Label", "fields": {"text": "hello"}}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Label", "enabled": false, "fields": {"text": "off"}}]}
  ]
})";

class TemplateTest : public contenttest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        BundleWriter w("base.bundle");
        w.Add("Assets/Bundle/Base/Main.prefab", AssetKind::Template, Bytes(kMain));
        w.Add("Assets/Bundle/Base/UIRoot.prefab", AssetKind::Template, Bytes(R"({"name":"UIRoot"})"));
        w.Add("Assets/Bundle/Base/Settings.asset", AssetKind::Data, Bytes(R"({"type":"GameSettings","speed":4})"));
        // The unknown type sits on a child, so the error has to give the object's path as well as
        // the type. The template itself still loads, since the type is looked up on instantiation.
        w.Add("Assets/Bundle/Base/Ghost.prefab", AssetKind::Template,
              Bytes(R"({"name":"Ghost","children":[{"name":"Deep","components":[{"type":"NoSuchType"}]}]})"));
        // The shape is valid, but Spinner's Deserialize throws because speed is a string.
        w.Add("Assets/Bundle/Base/Picky.prefab", AssetKind::Template,
              Bytes(R"({"components":[{"type":"Spinner","fields":{"speed":"fast"}}]})"));
        // Neither the object path nor the asset path leads anywhere.
        w.Add(
            "Assets/Bundle/Base/Dangling.prefab", AssetKind::Template,
            Bytes(
                R"({"components":[{"type":"Spinner","fields":{"target":{"$ref":"Nope"},"settings":{"$asset":"Missing.asset"}}}]})"));
        bundle = AssetBundle::LoadFromMemory(w.Finish());
        // A fatal failure in SetUp keeps the test body from running, so tests can use bundle and
        // main without checking them.
        ASSERT_TRUE(bundle);
        main = bundle->LoadAsset<Template>("Main");
        ASSERT_TRUE(main);
    }

    // Shows whether a failed instantiation left something behind: a partial tree without a parent
    // would add a root to the active scene.
    size_t RootCount() const { return SceneManager::GetActiveScene()->GetRootGameObjects().size(); }

    std::shared_ptr<AssetBundle> bundle;
    std::shared_ptr<Template> main;
};

TEST_F(TemplateTest, BuildsTheTreeWithComponentsAndReferences) {
    auto parent = GameObject::Create("Parent");
    parent->transform()->setPosition(Vector3(10, 0, 0));
    auto go = Template::Instantiate(main, parent->transform());
    ASSERT_TRUE(go);

    EXPECT_EQ(go->name(), "Main(Clone)");
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_EQ(go->layer(), 5);
    EXPECT_EQ(go->tag(), "Main");
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
    // The parent at x = 10 has no rotation or scale, so the world position is a plain sum: 10 + 1
    // = 11.
    EXPECT_EQ(go->transform()->position(), Vector3(11, 2, 3)) << "template values are local to the parent";
    // Angles are compared with a tolerance because converting to a rotation and back can round.
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));

    ASSERT_EQ(go->transform()->childCount(), 2);
    EXPECT_EQ(go->transform()->GetChild(0)->name(), "Arm");
    auto hand = go->transform()->Find("Arm/Hand");
    ASSERT_TRUE(hand);
    // Hand has no "transform" in the JSON, so it sits at its parent's origin.
    EXPECT_EQ(hand->localPosition(), Vector3());
    EXPECT_EQ(hand->gameObject()->GetComponent<Label>()->text, "hello");
    auto hidden = go->transform()->Find("Hidden")->gameObject();
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(hidden->GetComponent<Label>()->enabled());

    auto spinner = go->GetComponent<Spinner>();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->speed, 2.5f);
    // An empty optional equals no number, so this also proves that Awake ran.
    EXPECT_EQ(spinner->speedInAwake, 2.5f) << "fields are set before Awake";
    EXPECT_EQ(spinner->target, hand->gameObject());
    EXPECT_EQ(spinner->label, hand->gameObject()->GetComponent<Label>());
    // Pointer equality: the reference must be the bundle's own loaded asset and not a copy.
    EXPECT_EQ(spinner->settings, bundle->LoadAsset("Settings"));
    EXPECT_EQ(spinner->sibling, bundle->LoadAsset("UIRoot"));
}

TEST_F(TemplateTest, InstancesAreIndependent) {
    auto a = Template::Instantiate(main);
    auto b = Template::Instantiate(main);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Following the target up to its root shows which tree it belongs to. A reference shared
    // between the instances would end at the wrong root for one of them.
    EXPECT_EQ(a->GetComponent<Spinner>()->target->transform()->root(), a->transform());
    EXPECT_EQ(b->GetComponent<Spinner>()->target->transform()->root(), b->transform());
}

TEST_F(TemplateTest, PlacementInWorldSpace) {
    auto parent = GameObject::Create("Parent");
    parent->transform()->setPosition(Vector3(10, 0, 0));
    InstantiateParams params;
    params.parent = parent->transform();
    // The template's position is now taken as a world position. Main stays at (1, 2, 3) under a
    // parent at x = 10, where the default in the earlier test gave 11.
    params.instantiateInWorldSpace = true;
    auto go = Template::Instantiate(main, params);
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));

    InstantiateParams at;
    // An explicit position and rotation replace the template's own (1, 2, 3) and 90 degrees about
    // y. Without a parent the instance becomes a root.
    at.position = Vector3(-5, 0, 5);
    at.rotation = Quaternion::Euler(0, 0, 0);
    auto placed = Template::Instantiate(main, at);
    EXPECT_EQ(placed->transform()->position(), Vector3(-5, 0, 5));
    EXPECT_NEAR(placed->transform()->eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_EQ(placed->transform()->parent(), nullptr);
}

TEST_F(TemplateTest, UnknownComponentTypeNamesTypeAndTemplateAndMakesNothing) {
    auto ghost = bundle->LoadAsset<Template>("Ghost");
    ASSERT_TRUE(ghost);
    // Counted after loading and before instantiating, so the later comparison covers the
    // instantiation alone.
    const size_t roots = RootCount();
    std::string error;
    EXPECT_FALSE(Template::Instantiate(ghost, {}, &error));
    EXPECT_NE(error.find("NoSuchType"), std::string::npos) << error;
    EXPECT_NE(error.find("Assets/Bundle/Base/Ghost.prefab"), std::string::npos) << error;
    EXPECT_NE(error.find("Ghost/Deep"), std::string::npos) << error;
    EXPECT_TRUE(logs.Contains("NoSuchType", LogType::Error));
    EXPECT_EQ(RootCount(), roots);
}

TEST_F(TemplateTest, RefusedFieldFailsAndRemovesThePartialTree) {
    auto picky = bundle->LoadAsset<Template>("Picky");
    const size_t roots = RootCount();
    std::string error;
    EXPECT_FALSE(Template::Instantiate(picky, {}, &error));
    // The error names the component whose fields were refused and also carries the text of the
    // exception it threw.
    EXPECT_NE(error.find("fields of Spinner"), std::string::npos) << error;
    EXPECT_NE(error.find("speed is not a number"), std::string::npos) << error;
    // Objects may already have been created when Deserialize throws, so this checks that they were
    // removed again.
    EXPECT_EQ(RootCount(), roots);
}

TEST_F(TemplateTest, DanglingReferencesGiveNoneAndWarn) {
    auto go = Template::Instantiate(bundle->LoadAsset<Template>("Dangling"));
    // Unlike a refused field, a reference that leads nowhere does not fail the instantiation: the
    // pointers stay null and a warning names each target.
    ASSERT_TRUE(go);
    EXPECT_FALSE(go->GetComponent<Spinner>()->target);
    EXPECT_FALSE(go->GetComponent<Spinner>()->settings);
    EXPECT_TRUE(logs.Contains("no object at \"Nope\"", LogType::Warning));
    EXPECT_TRUE(logs.Contains("asset not found: Missing.asset", LogType::Warning));
}

TEST_F(TemplateTest, AsyncInstancesArriveOnALaterFrame) {
    auto parent = GameObject::Create("Pool");
    InstantiateParams params;
    params.parent = parent->transform();
    auto op = Template::InstantiateAsync(main, 2, params);
    EXPECT_FALSE(op->isDone());
    // Nothing may appear under the parent before a frame runs; one frame then delivers both
    // copies.
    EXPECT_EQ(parent->transform()->childCount(), 0);
    player->RunFrame();
    ASSERT_TRUE(op->isDone());
    ASSERT_EQ(op->result().size(), 2u);
    EXPECT_EQ(op->result()[0]->transform()->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->childCount(), 2);

    auto failed = Template::InstantiateAsync(bundle->LoadAsset<Template>("Ghost"));
    player->RunFrame();
    // A failed operation must still finish, with an empty result and the reason in error(), or
    // code waiting on it would never go on.
    EXPECT_TRUE(failed->isDone());
    EXPECT_TRUE(failed->result().empty());
    EXPECT_NE(failed->error().find("NoSuchType"), std::string::npos);
}

TEST_F(TemplateTest, ShapeErrorsAreFoundAtLoad) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Pairs a template with a fragment its error must contain. The child 7 is not an object and so
    // has no name; its path shows "?" below A. A Transform is refused as a component because the
    // "transform" key describes it.
    const Case cases[] = {
        {R"([1])", "not an object"},
        {R"({"children":[{"name":"A","children":[7]}]})", "A/?"},
        {R"({"components":[{"fields":{}}]})", "without a \"type\""},
        {R"({"components":[{"type":"Transform"}]})", "given by \"transform\""},
        {R"({"transform":{"position":[1]}})", "position"},
        {R"({"transform":{"type":"Weird"}})", "unknown transform type"},
        {R"({"active":"yes"})", "active"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The parse result is dereferenced unchecked, so cases added here must be valid JSON. They
        // test the template's shape, not its syntax.
        EXPECT_FALSE(Template::Create("T.prefab", *runtime::ParseJson(c.json), nullptr, &error)) << c.json;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.json << " -> " << error;
    }
    std::string deep = R"({"name":"x"})";
    // Wraps the previous text as the sole child of a new object, giving 201 nested levels with the
    // innermost. Create must refuse this depth with an error.
    for (int i = 0; i < 200; ++i) deep = R"({"children":[)" + deep + "]}";
    std::string error;
    EXPECT_FALSE(Template::Create("Deep.prefab", *runtime::ParseJson(deep), nullptr, &error));
    EXPECT_NE(error.find("deeper"), std::string::npos);
}

}  // namespace
