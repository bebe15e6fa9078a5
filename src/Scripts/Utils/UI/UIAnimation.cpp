#include "UI/UIAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Debug.h"
#include "GameObject.h"
#include "UI/CanvasGroup.h"
#include "UI/RectTransform.h"
#include "UI/SceneObjectExtension.h"
#include "UI/UiJson.h"

namespace zantrel {

using AnimationType = UIAnimation::AnimationStep::AnimationType;

float UIAnimation::Curve::Evaluate(float t) const {
    if (keys.empty()) return t;
    if (t <= keys.front().x) return keys.front().y;
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& a = keys[i - 1];
        const auto& b = keys[i];
        if (t <= b.x) {
            const float span = b.x - a.x;
            return span > 0.0f ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
        }
    }
    return keys.back().y;
}

std::optional<AnimationType> UIAnimation::AnimationTypeFromName(std::string_view name) {
    if (name == "Move") return AnimationType::Move;
    if (name == "Scale") return AnimationType::Scale;
    if (name == "Alpha") return AnimationType::Alpha;
    if (name == "Shake") return AnimationType::Shake;
    if (name == "Rotate") return AnimationType::Rotate;
    return std::nullopt;
}

void UIAnimation::Init() {
    if (isInit_) return;
    isInit_ = true;
    auto go = gameObject();
    if (!go) return;
    rectTransform_ = go->GetComponent<engine::RectTransform>();
    canvasGroup_ = go->GetComponent<engine::CanvasGroup>();
    if (!canvasGroup_) canvasGroup_ = go->AddComponent<engine::CanvasGroup>();
}

void UIAnimation::InitUI() {
    isInitUI_ = true;
    HidObj();
    Init();
}

void UIAnimation::ShowObj() { SceneObjectExtension::SetActiveEx(gameObject(), true); }

void UIAnimation::HidObj() { SceneObjectExtension::SetActiveEx(gameObject(), false); }

void UIAnimation::PlayAnimation() {
    isPlaying_ = true;
    currentStepIndex_ = 0;
    elapsedTime_ = 0.0f;
    if (rectTransform_) {
        rectTransform_->setAnchoredPosition(startPosition);
        rectTransform_->setLocalScale(startScale);
        rectTransform_->setLocalEulerAngles(startRotation);
    }
    if (canvasGroup_) canvasGroup_->setAlpha(startAlpha);
    InitNextStepData();
}

void UIAnimation::StopAnimation() {
    isPlaying_ = false;
    HidObj();
}

void UIAnimation::InitNextStepData() {
    if (currentStepIndex_ < 0 || currentStepIndex_ >= static_cast<int>(steps.size())) return;
    for (auto& track : steps[static_cast<size_t>(currentStepIndex_)].stepDatas) {
        if (rectTransform_) {
            track.startPosition = rectTransform_->anchoredPosition();
            track.startScale = rectTransform_->localScale();
            track.startRotation = rectTransform_->localEulerAngles();
        }
        if (canvasGroup_) track.startAlpha = canvasGroup_->alpha();
    }
}

void UIAnimation::OnUpdate(float deltaTime) {
    if (!isPlaying_) return;
    if (startDelay > 0.0f) {
        startDelay -= deltaTime;
        return;
    }
    ShowObj();
    if (!isPlaying_ || currentStepIndex_ >= static_cast<int>(steps.size())) return;
    auto& step = steps[static_cast<size_t>(currentStepIndex_)];
    if (step.duration < 0.0f) {
        if (!step.stepDatas.empty()) engine::Debug::LogError("动画持续时间不能小于0:" + name());
        return;
    }
    elapsedTime_ += deltaTime;
    if (elapsedTime_ < step.delay) return;
    // A zero duration finishes the step at once.
    const float t = step.duration > 0.0f ? std::clamp((elapsedTime_ - step.delay) / step.duration, 0.0f, 1.0f) : 1.0f;
    for (auto& track : step.stepDatas) Apply(track, t);
    if (t >= 1.0f) {
        ++currentStepIndex_;
        elapsedTime_ = 0.0f;
        if (currentStepIndex_ < static_cast<int>(steps.size())) {
            InitNextStepData();
        } else {
            isPlaying_ = false;
            HidObj();
        }
    }
}

void UIAnimation::Apply(AnimationTypeData& track, float t) {
    const float e = std::clamp(track.curve.Evaluate(t), 0.0f, 1.0f);
    switch (track.type) {
        case AnimationType::Move:
            if (rectTransform_)
                rectTransform_->setAnchoredPosition(track.startPosition +
                                                    (track.endPosition - track.startPosition) * e);
            break;
        case AnimationType::Scale:
            if (rectTransform_)
                rectTransform_->setLocalScale(engine::Vector3::LerpUnclamped(track.startScale, track.endScale, e));
            break;
        case AnimationType::Alpha:
            if (canvasGroup_) canvasGroup_->setAlpha(track.startAlpha + (track.endAlpha - track.startAlpha) * e);
            break;
        case AnimationType::Shake:
            if (!rectTransform_) break;
            if (t < 1.0f) {
                const float amplitude =
                    (1.0f - t) * track.shakeMagnitude *
                    std::sin(t * static_cast<float>(track.shakeFrequency) * std::numbers::pi_v<float> * 2.0f);
                const float low = std::min(-amplitude, amplitude);
                const float high = std::max(-amplitude, amplitude);
                std::uniform_real_distribution<float> offset(low, std::nextafter(high, high + 1.0f));
                const float x = low == high ? 0.0f : offset(random_);
                const float y = low == high ? 0.0f : offset(random_);
                rectTransform_->setAnchoredPosition(track.startPosition + engine::Vector2(x, y));
            } else {
                rectTransform_->setAnchoredPosition(track.startPosition);
            }
            break;
        case AnimationType::Rotate:
            if (!rectTransform_) break;
            // Angles above 180 count from the other side, so 350 -> 10 turns through 0.
            if (track.startRotation.z > 180.0f) track.startRotation.z -= 360.0f;
            if (track.endRotation.z > 180.0f) track.endRotation.z -= 360.0f;
            rectTransform_->setLocalEulerAngles(
                engine::Vector3::LerpUnclamped(track.startRotation, track.endRotation, e));
            break;
    }
}

void UIAnimation::Deserialize(const runtime::Json& fields, engine::TemplateContext& /*context*/) {
    using engine::UiJson;
    UiJson::Read(fields, "startPosition", startPosition);
    UiJson::Read(fields, "startScale", startScale);
    UiJson::Read(fields, "startAlpha", startAlpha);
    UiJson::Read(fields, "startDelay", startDelay);
    UiJson::Read(fields, "startRotation", startRotation);
    const auto* list = UiJson::Member(fields, "steps");
    if (!list) return;
    if (!list->is_array()) UiJson::Fail("steps", "not a list");
    steps.clear();
    for (const auto& s : *list) {
        AnimationStep step;
        UiJson::Read(s, "duration", step.duration);
        UiJson::Read(s, "delay", step.delay);
        if (const auto* datas = UiJson::Member(s, "stepDatas")) {
            if (!datas->is_array()) UiJson::Fail("stepDatas", "not a list");
            for (const auto& d : *datas) {
                AnimationTypeData track;
                UiJson::ReadEnum(d, "type", track.type, AnimationTypeFromName);
                UiJson::Read(d, "endPosition", track.endPosition);
                UiJson::Read(d, "endScale", track.endScale);
                UiJson::Read(d, "endAlpha", track.endAlpha);
                UiJson::Read(d, "endRotation", track.endRotation);
                UiJson::Read(d, "shakeMagnitude", track.shakeMagnitude);
                int frequency = track.shakeFrequency;
                UiJson::Read(d, "shakeFrequency", frequency);
                track.shakeFrequency = frequency;
                if (const auto* curve = UiJson::Member(d, "curve")) {
                    if (!curve->is_array()) UiJson::Fail("curve", "not a list of [time, value]");
                    track.curve.keys.clear();
                    for (const auto& key : *curve) {
                        if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
                            UiJson::Fail("curve", "not a list of [time, value]");
                        }
                        track.curve.keys.push_back({key[0].get<float>(), key[1].get<float>()});
                    }
                }
                step.stepDatas.push_back(std::move(track));
            }
        }
        steps.push_back(std::move(step));
    }
}

}  // namespace zantrel
