/*
 * Owns the console's single manager and runs it from start hook to close message. Init builds the
 * root object, fills the sign-to-layer table and opens the console view, which needs both. Clear
 * undoes this from the top down: views, then features, then the root they hang on.
 */
#include "Runtime/UI/Scripts/View/ViewManager.h"

#include <utility>

#include "Content/Template.h"
#include "Debug.h"
#include "GameObject.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/UI/Scripts/Asset/AssetURI.h"
#include "Runtime/UI/Scripts/Asset/ConsoleAssetManager.h"
#include "Runtime/UI/Scripts/View/DebugConsoleView.h"
#include "Runtime/UI/Scripts/View/UIRoot.h"
#include "Transform.h"

namespace zantrel::perfanalyzer {
namespace {

// A function-local static, created on first use, so it does not depend on the initialisation order
// of other globals.
std::unique_ptr<ViewManager>& InstanceSlot() {
    static std::unique_ptr<ViewManager> instance;
    return instance;
}

}  // namespace

ViewManager::~ViewManager() {
    // Covers a manager destroyed without Clear; the flag prevents a second removal.
    if (listening_) {
        MessageManager::RemoveListener(Message_DebugConsole::ClosePerfanalyzerUI::kId,
                                       MessageManager::Listener(this, &ViewManager::CloseUICallBack));
    }
}

void ViewManager::BeforeSceneLoad() {
    RegisterComponentTypes();
    Message_DebugConsole::InitUICallBack = &ViewManager::InitView;
}

void ViewManager::InitView() {
    if (InstanceSlot()) return;
    // The slot is filled before Init runs, so Instance() already returns the manager to code
    // called during set-up.
    InstanceSlot() = std::make_unique<ViewManager>();
    InstanceSlot()->Init();
}

ViewManager* ViewManager::Instance() { return InstanceSlot().get(); }

std::string ViewManager::SignOf(std::string_view className) {
    std::string sign(className);
    // The search resumes at the cut: "ViewListView" loses its start to give "ListView", then its
    // end at position 4, leaving "List".
    for (auto pos = sign.find("View"); pos != std::string::npos; pos = sign.find("View", pos)) sign.erase(pos, 4);
    return sign;
}

void ViewManager::Init() {
    AddUIRoot();
    InitLayerInfo();
    Open<DebugConsoleView>();
    MessageManager::AddListener(Message_DebugConsole::ClosePerfanalyzerUI::kId,
                                MessageManager::Listener(this, &ViewManager::CloseUICallBack));
    listening_ = true;
}

void ViewManager::AddUIRoot() {
    const auto tpl = ConsoleAssetManager::LoadUIRoot();
    auto object = tpl ? engine::Template::Instantiate(tpl) : nullptr;
    if (!object) {
        engine::Debug::LogError(std::string("[Perfanalyzer] 缺少 UI 根节点模板 ") + AssetURI::Root);
        // Init carries on without a root; GetUILayer then returns null for every layer.
        return;
    }
    object->setName("[Perfanalyzer]UI_Root");
    // Keeps the root, and the views parented under it, through scene changes.
    engine::Object::DontDestroyOnLoad(object);
    uiRoot_ = object->GetComponent<UIRoot>();
    object->transform()->SetParent(nullptr);
    object->transform()->setLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    rootObject_ = std::move(object);
}

void ViewManager::InitLayerInfo() {
    constexpr std::size_t count = std::size(layerInfos);
    // Entries are read in pairs of sign and layer number: {"DebugConsole", "0"} has count 2, so
    // one pass maps "DebugConsole" to Base. A trailing sign without a number is skipped, and
    // std::stoi throws on text that is not a number.
    for (std::size_t i = 0; i + 1 < count; i += 2)
        layerData_[layerInfos[i]] = static_cast<UIRootEnum>(std::stoi(layerInfos[i + 1]));
}

std::shared_ptr<engine::Transform> ViewManager::GetUILayer(UIRootEnum layer) const {
    if (!uiRoot_) return nullptr;
    switch (layer) {
        case UIRootEnum::Base:
            return uiRoot_->BaseLayer();
        case UIRootEnum::Tip:
            return uiRoot_->TipLayer();
        case UIRootEnum::None:
            break;
    }
    return nullptr;
}

void ViewManager::UpdateLayer(ViewBase& view) {
    const auto it = layerData_.find(view.FunctionSign());
    if (it == layerData_.end()) {
        // The view keeps layer None and no parent, but Open still goes on to load it.
        engine::Debug::LogError("没有设置对应 UI 层级：" + view.FunctionSign());
        return;
    }
    view.SetLayer(Get(it->second), it->second);
}

void ViewManager::CloseUICallBack(const IAbsMessageDoc&) {
    // The manager goes with the console; this call is the last thing it does.
    auto self = std::move(InstanceSlot());
    // The slot is empty by now, so Instance() returns null during teardown; the local self keeps
    // the manager alive until this function returns.
    Clear();
}

void ViewManager::Clear() {
    CloseAllView();
    RemoveRegisterFeature();
    ClearLayer();
    if (InstanceSlot().get() == this) InstanceSlot().reset();
    if (listening_) {
        listening_ = false;
        MessageManager::RemoveListener(Message_DebugConsole::ClosePerfanalyzerUI::kId,
                                       MessageManager::Listener(this, &ViewManager::CloseUICallBack));
    }
}

void ViewManager::CloseAllView() {
    // Moved to a local first, so a view whose closing leads back to the manager finds an empty
    // list and cannot disturb the loop.
    const auto views = std::move(views_);
    views_.clear();
    for (const auto& view : views) view->Close();
}

void ViewManager::RemoveRegisterFeature() {
    const auto features = std::move(features_);
    features_.clear();
    for (const auto& feature : features) feature->Clear();
}

void ViewManager::ClearLayer() {
    layerData_.clear();
    // The root may already have been destroyed elsewhere, so only a live one is destroyed here;
    // the references are dropped either way.
    if (engine::IsAlive(rootObject_)) engine::Object::Destroy(rootObject_);
    rootObject_.reset();
    uiRoot_.reset();
}

}  // namespace zantrel::perfanalyzer
