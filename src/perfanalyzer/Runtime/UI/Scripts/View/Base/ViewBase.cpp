/*
 * Drives a view from its sign to an instantiated template and back, telling observers of state
 * changes. Init must come first, since the sign selects the template to load. OpenASync then
 * finishes in a completion callback, where the behaviour is parented, set up and only then
 * announced as Open. Close runs the same path backwards.
 */
#include "Runtime/UI/Scripts/View/Base/ViewBase.h"

#include <utility>

#include "Content/Template.h"
#include "Debug.h"
#include "GameObject.h"
#include "Runtime/UI/Scripts/Asset/ConsoleAssetManager.h"
#include "Runtime/UI/Scripts/View/Base/UIBase.h"

namespace zantrel::perfanalyzer {

void ViewBase::Init(const std::string& sign) {
    functionSign_ = sign;
    OnInit();
}

void ViewBase::SetOpenCallBack(OpenCallBack callBack) {
    if (callBack) onOpenCallBack_.push_back(std::move(callBack));
}

void ViewBase::SetOpenState(OpenStateEnum state) {
    openState_ = state;
    // Iterates over a copy, so an observer may add another callback without invalidating the loop;
    // the new one first hears the next change.
    const auto observers = onOpenCallBack_;
    for (const auto& observer : observers) {
        try {
            observer(state);
        } catch (...) {
            // One throwing observer is logged and the rest still hear the state.
            engine::Debug::LogException(std::current_exception());
        }
    }
}

void ViewBase::SetLayer(const std::shared_ptr<engine::Transform>& parent, UIRootEnum layer) {
    if (layer == myLayer_) return;
    myLayer_ = layer;
    // Kept even before the template has loaded; the completion callback in OpenASync parents the
    // new object to it.
    layerParent_ = parent;
    if (ui_) ui_->SetParent(parent);
}

void ViewBase::OpenASync(OpenCallBack callBack) {
    SetOpenCallBack(std::move(callBack));
    SetOpenState(OpenStateEnum::Opening);
    const auto request = ConsoleAssetManager::LoadUI(functionSign_);
    // A weak reference, so a pending load does not keep a dropped view alive.
    std::weak_ptr<ViewBase> weak = shared_from_this();
    request->OnCompleted([weak, request](engine::AsyncOperation&) {
        // A view dropped before its template arrived (the console was closed) makes nothing.
        const auto self = weak.lock();
        if (!self || self->openState_ != OpenStateEnum::Opening) return;
        const auto tpl = request->asset<engine::Template>();
        if (!tpl) {
            engine::Debug::LogError("OpenASync 失败:" + self->functionSign_);
            return;
        }
        const auto object = engine::Template::Instantiate(tpl);
        const auto ui = object ? object->GetComponent<UIBase>() : nullptr;
        if (!ui) {
            if (object) engine::Object::Destroy(object);
            engine::Debug::LogError("OpenASync 失败:" + self->functionSign_);
            return;
        }
        self->ui_ = ui;
        ui->SetParent(self->layerParent_);
        ui->Init();
        self->SetOpenState(OpenStateEnum::Open);
    });
}

void ViewBase::Close() {
    if (!ui_) {
        // Still loading: the template that arrives later makes nothing.
        if (openState_ == OpenStateEnum::Opening) openState_ = OpenStateEnum::Close;
        return;
    }
    SetOpenState(OpenStateEnum::Closeing);
    OnClose();
    const auto object = ui_->gameObject();
    // Clear goes before Destroy so that OnClear still has a live object.
    ui_->Clear();
    if (object) engine::Object::Destroy(object);
    SetOpenState(OpenStateEnum::Close);
    // Released after the Close notice, so observers can still reach ui() while they handle it.
    ui_.reset();
    onOpenCallBack_.clear();
}

}  // namespace zantrel::perfanalyzer
