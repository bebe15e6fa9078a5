#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "GameObject.h"
#include "LogCapture.h"
#include "Player.h"
#include "Content/TemplateContext.h"
#include "UI/ButtonUtil.h"
#include "UI/PointerEventData.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/EventTrigger.h"
#include "UI/Image.h"
#include "UI/RawImage.h"
#include "UI/RectTransform.h"
#include "UI/SceneObjectExtension.h"
#include "UI/Texture2D.h"
#include "UI/UIAnimation.h"
#include "UI/UIRawImageZoom.h"

using engine::EventTriggerType;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using zantrel::ButtonUtil;
using zantrel::UIAnimation;
using Type = zantrel::UIAnimation::AnimationStep::AnimationType;

namespace {

class UIHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { player.emplace(engine::PlayerOptions{}); }
    void TearDown() override { player.reset(); }

    std::shared_ptr<GameObject> UiObject(const std::string& name) {
        return GameObject::CreateWith<RectTransform>(name);
    }

    // An element with an animation of the given steps, set up and playing.
    std::shared_ptr<UIAnimation> Animated(std::vector<UIAnimation::AnimationStep> steps) {
        auto go = UiObject("Anim");
        auto anim = go->AddComponent<UIAnimation>();
        anim->steps = std::move(steps);
        anim->InitUI();
        anim->PlayAnimation();
        return anim;
    }
    static UIAnimation::AnimationStep Step(Type type, float duration, float delay = 0.0f) {
        UIAnimation::AnimationStep step;
        step.duration = duration;
        step.delay = delay;
        UIAnimation::AnimationTypeData track;
        track.type = type;
        step.stepDatas.push_back(track);
        return step;
    }
    static Vector2 Position(const UIAnimation& a) { return a.rectTransform()->anchoredPosition(); }

    engine::LogCapture logs;
    std::optional<engine::Player> player;
};

}  // namespace

TEST_F(UIHelpersTest, TriggerListenersShareAnEntryPerKind) {
    auto go = UiObject("Button");
    auto image = go->AddComponent<engine::Image>();
    image->setRaycastTarget(false);
    int clicks = 0;
    ButtonUtil::AddTriggerListener(go, EventTriggerType::PointerClick, [&](engine::BaseEventData&) { ++clicks; });
    ButtonUtil::AddTriggerListener(go, EventTriggerType::PointerClick, [&](engine::BaseEventData&) { clicks += 10; });
    ButtonUtil::AddTriggerListener(go, EventTriggerType::PointerDown, [](engine::BaseEventData&) {});
    auto trigger = go->GetComponent<engine::EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_EQ(trigger->triggers().size(), 2u);
    EXPECT_EQ(trigger->triggers()[0].callback.listenerCount(), 2u);
    EXPECT_TRUE(image->raycastTarget());
    engine::PointerEventData click(nullptr);
    trigger->OnPointerClick(click);
    EXPECT_EQ(clicks, 11);

    ButtonUtil::RemoveTriggerListener(go);
    EXPECT_TRUE(trigger->triggers().empty());
    EXPECT_FALSE(image->raycastTarget());
}

TEST_F(UIHelpersTest, RemovingWithoutATriggerOnlyTurnsHitsOff) {
    auto go = UiObject("Plain");
    auto image = go->AddComponent<engine::Image>();
    ButtonUtil::RemoveTriggerListener(go);
    EXPECT_EQ(go->GetComponent<engine::EventTrigger>(), nullptr);
    EXPECT_FALSE(image->raycastTarget());

    ButtonUtil::AddTriggerListener(nullptr, EventTriggerType::PointerClick, [](engine::BaseEventData&) {});
    ButtonUtil::RemoveTriggerListener(nullptr);
    EXPECT_TRUE(logs.Contains("AddTriggerListener: uiObject is null", engine::LogType::Warning));
    EXPECT_TRUE(logs.Contains("RemoveTriggerListener: uiObject is null", engine::LogType::Warning));
}

TEST_F(UIHelpersTest, SetActiveExWritesOnlyChanges) {
    auto go = UiObject("Switch");
    zantrel::SceneObjectExtension::SetActiveEx(go, false);
    EXPECT_FALSE(go->activeSelf());
    zantrel::SceneObjectExtension::SetActiveEx(go, true);
    EXPECT_TRUE(go->activeSelf());
    zantrel::SceneObjectExtension::SetActiveEx(std::shared_ptr<GameObject>(), true);  // ignored
}

TEST_F(UIHelpersTest, SecondStepStartsWhereTheFirstEnded) {
    auto first = Step(Type::Move, 1.0f);
    first.stepDatas[0].endPosition = {100, 0};
    auto second = Step(Type::Move, 1.0f);
    second.stepDatas[0].startPosition = {-500, -500};  // overwritten when the step begins
    second.stepDatas[0].endPosition = {100, 50};
    auto anim = Animated({first, second});
    EXPECT_FALSE(anim->gameObject()->activeSelf());  // hidden until the first frame
    anim->OnUpdate(0.5f);
    EXPECT_TRUE(anim->gameObject()->activeSelf());
    EXPECT_EQ(Position(*anim), Vector2(50, 0));
    anim->OnUpdate(0.5f);
    EXPECT_EQ(Position(*anim), Vector2(100, 0));
    EXPECT_EQ(anim->currentStepIndex(), 1);
    anim->OnUpdate(0.5f);
    EXPECT_EQ(Position(*anim), Vector2(100, 25));
    anim->OnUpdate(0.5f);
    EXPECT_EQ(Position(*anim), Vector2(100, 50));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->gameObject()->activeSelf());  // a finished animation hides its object
}

TEST_F(UIHelpersTest, ZeroDurationGivesTheEndValueAfterTheDelay) {
    auto step = Step(Type::Alpha, 0.0f, 0.25f);
    step.stepDatas[0].endAlpha = 0.2f;
    auto anim = Animated({step});
    anim->OnUpdate(0.125f);
    EXPECT_FLOAT_EQ(anim->canvasGroup()->alpha(), 1.0f);
    anim->OnUpdate(0.125f);
    EXPECT_FLOAT_EQ(anim->canvasGroup()->alpha(), 0.2f);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(UIHelpersTest, StartDelayIsConsumedOnce) {
    auto step = Step(Type::Scale, 1.0f);
    step.stepDatas[0].endScale = {2, 2, 2};
    auto anim = Animated({step});
    anim->SetStartDelay(0.5f);
    anim->OnUpdate(0.5f);
    EXPECT_FALSE(anim->gameObject()->activeSelf());  // still waiting
    anim->OnUpdate(0.5f);
    EXPECT_EQ(anim->rectTransform()->localScale(), Vector3(1.5f, 1.5f, 1.5f));
    anim->PlayAnimation();  // the delay is not restored
    anim->OnUpdate(1.0f);
    EXPECT_EQ(anim->rectTransform()->localScale(), Vector3(2, 2, 2));
}

TEST_F(UIHelpersTest, RotationTakesTheShortWayThroughZero) {
    auto step = Step(Type::Rotate, 1.0f);
    step.stepDatas[0].endRotation = {0, 0, 10};
    auto anim = Animated({step});
    anim->rectTransform()->setLocalEulerAngles({0, 0, 350});
    anim->InitNextStepData();
    anim->OnUpdate(0.5f);
    EXPECT_NEAR(std::remainder(anim->rectTransform()->localEulerAngles().z, 360.0f), 0.0f, 1e-3f);
    anim->OnUpdate(0.25f);
    EXPECT_NEAR(anim->rectTransform()->localEulerAngles().z, 5.0f, 1e-3f);
}

TEST_F(UIHelpersTest, ShakeStaysWithinItsAmplitudeAndSettles) {
    auto step = Step(Type::Shake, 1.0f);
    step.stepDatas[0].shakeMagnitude = 10.0f;
    step.stepDatas[0].shakeFrequency = 1;
    auto anim = Animated({step});
    anim->SetRandomSeed(7);
    anim->SetStartPoint({30, 40, 99});
    anim->PlayAnimation();
    EXPECT_EQ(Position(*anim), Vector2(30, 40));  // z is dropped
    anim->OnUpdate(0.25f);                        // amplitude (1 - 0.25) * 10 * sin(pi / 2) = 7.5
    const Vector2 p = Position(*anim);
    EXPECT_LE(std::abs(p.x - 30), 7.5f);
    EXPECT_LE(std::abs(p.y - 40), 7.5f);
    EXPECT_NE(p, Vector2(30, 40));
    anim->OnUpdate(0.75f);
    EXPECT_EQ(Position(*anim), Vector2(30, 40));
}

TEST_F(UIHelpersTest, NegativeDurationHoldsTheStepAndLogsEachFrame) {
    auto anim = Animated({Step(Type::Move, -1.0f)});
    anim->OnUpdate(1.0f);
    anim->OnUpdate(1.0f);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->currentStepIndex(), 0);
    EXPECT_EQ(logs.Count(engine::LogType::Error), 2u);
    EXPECT_TRUE(logs.Contains("动画持续时间不能小于0:Anim"));
    anim->StopAnimation();
    EXPECT_FALSE(anim->gameObject()->activeSelf());
}

TEST_F(UIHelpersTest, RawImageZoomCoversTheCanvas) {
    struct Case {
        int w;
        int h;
        Vector2 size;
    };
    const Case cases[] = {{100, 50, {400, 200}}, {400, 400, {123, 45}}};
    for (const auto& c : cases) {
        auto canvasObject = UiObject("Canvas");
        auto canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
        canvasObject->GetComponent<RectTransform>()->setSizeDelta({200, 200});
        auto imageObject = GameObject::CreateWith<RectTransform>("Picture", canvasObject->transform());
        imageObject->SetActive(false);
        auto rect = imageObject->GetComponent<RectTransform>();
        rect->setAnchorMin({0, 0});
        rect->setAnchorMax({0, 0});
        rect->setSizeDelta({123, 45});
        imageObject->AddComponent<engine::RawImage>()->setTexture(std::make_shared<engine::Texture2D>(c.w, c.h));
        imageObject->AddComponent<zantrel::UIRawImageZoom>();
        imageObject->SetActive(true);
        EXPECT_EQ(rect->sizeDelta(), c.size) << c.w << "x" << c.h;
        if (c.w == 100) {
            EXPECT_EQ(rect->anchorMin(), Vector2(0.5f, 0.5f));
            EXPECT_EQ(rect->anchorMax(), Vector2(0.5f, 0.5f));
        }
    }
}

TEST_F(UIHelpersTest, AnimationReadsItsStepsFromFields) {
    auto go = UiObject("Anim");
    auto anim = go->AddComponent<UIAnimation>();
    engine::TemplateContext context("Test", go, {});
    anim->Deserialize(runtime::Json::parse(R"({"startAlpha": 0.5, "steps": [
        {"duration": 2, "stepDatas": [{"type": "Move", "endPosition": [10, 20], "curve": [[0, 0], [0.5, 1], [1, 1]]}]}]})"),
                      context);
    ASSERT_EQ(anim->steps.size(), 1u);
    EXPECT_FLOAT_EQ(anim->steps[0].duration, 2.0f);
    EXPECT_FLOAT_EQ(anim->startAlpha, 0.5f);
    anim->Init();
    anim->PlayAnimation();
    anim->OnUpdate(0.5f);  // t 0.25 on a curve that reaches 1 at 0.5
    EXPECT_EQ(Position(*anim), Vector2(5, 10));
}
