/*
 * Ties a view's behaviour to its object between Init and Clear, and keeps handlers by id. Handlers
 * of different signatures are wrapped into one form taking a list of std::any, which Dispatcher
 * later unpacks.
 */
#include "Runtime/UI/Scripts/View/Base/UIBase.h"

#include "Debug.h"
#include "GameObject.h"
#include "Quaternion.h"
#include "Transform.h"

namespace zantrel::perfanalyzer {

void UIBase::Init() {
    myGameObj_ = gameObject();
    myTransform_ = myGameObj_ ? myGameObj_->transform() : nullptr;
    if (myGameObj_) myGameObj_->SetActive(true);
    // Runs last, so an override finds the object active and both cached references set.
    OnInit();
}

void UIBase::Clear() {
    // Runs before the references are dropped, so an override can still use them.
    OnClear();
    myGameObj_.reset();
    myTransform_.reset();
}

void UIBase::SetActive(bool isActive) {
    if (auto object = gameObject()) object->SetActive(isActive);
}

void UIBase::SetParent(const std::shared_ptr<engine::Transform>& parent) {
    auto t = transform();
    if (!t) return;
    t->SetParent(parent, false);
    t->setLocalPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    t->setLocalRotation(engine::Quaternion::identity());
    t->setLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
}

void UIBase::Register(int id, std::function<void()> handler) {
    // Checked before wrapping, because the lambda around an empty handler would itself count as
    // non-empty.
    if (!handler) return;
    RegisterDelegate(id, [handler](const std::vector<std::any>&) { handler(); });
}

void UIBase::RegisterDelegate(int id, Handler handler) {
    if (!handler) return;
    if (handlers_.contains(id)) {
        const auto object = gameObject();
        engine::Debug::LogError((object ? object->name() : std::string()) + " -- 重复注册 Event:" + std::to_string(id));
        return;
    }
    handlers_.emplace(id, std::move(handler));
}

}  // namespace zantrel::perfanalyzer
