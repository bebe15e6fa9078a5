#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Runtime/Message/IAbsMessageDoc.h"
#include "Runtime/UI/Scripts/View/Base/IFeature.h"
#include "Runtime/UI/Scripts/View/Base/ViewBase.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace zantrel::perfanalyzer {

class UIRoot;

// The console's view layer: one manager while the console exists, with its root object (a canvas
// with two layers) and the views opened on it. Created by the analyzer's host through the bus's
// start hook and torn down on "1_21". Main thread only.
class ViewManager {
public:
    using UIRootEnum = perfanalyzer::UIRootEnum;

    ~ViewManager();

    // Before the first scene: registers the console's behaviours with the engine's type registry
    // and installs InitView as the bus's start hook.
    static void BeforeSceneLoad();
    static void RegisterComponentTypes();
    // Creates the manager unless one exists.
    static void InitView();
    static ViewManager* Instance();

    void Init();
    void Clear();

    template <class T>
    std::shared_ptr<T> Open(ViewBase::OpenCallBack callBack = nullptr) {
        auto view = Get<T>();
        if (!view) {
            view = std::make_shared<T>();
            view->Init(SignOf(ClassName<T>()));
            UpdateLayer(*view);
            views_.push_back(view);
        }
        view->OpenASync(std::move(callBack));
        return view;
    }
    template <class T>
    std::shared_ptr<T> Get() const {
        for (const auto& view : views_)
            if (auto t = std::dynamic_pointer_cast<T>(view)) return t;
        return nullptr;
    }
    template <class T>
    void Close() {
        for (auto it = views_.begin(); it != views_.end(); ++it) {
            if (std::dynamic_pointer_cast<T>(*it)) {
                const auto view = *it;
                views_.erase(it);
                view->Close();
                return;
            }
        }
    }
    template <class T>
    void AddRegisterFeature() {
        auto feature = std::make_shared<T>();
        features_.push_back(feature);
        feature->Init();
    }

    void CloseAllView();
    void RemoveRegisterFeature();
    void InitFeature() {}
    void InitLayer() {}
    void InitLayerInfo();
    void AddUIRoot();
    void ClearLayer();
    std::shared_ptr<engine::Transform> GetUILayer(UIRootEnum layer) const;
    std::shared_ptr<engine::Transform> Get(UIRootEnum layer) const { return GetUILayer(layer); }
    void UpdateLayer(ViewBase& view);

    const std::vector<std::shared_ptr<ViewBase>>& views() const { return views_; }
    const std::shared_ptr<UIRoot>& uiRoot() const { return uiRoot_; }
    const std::shared_ptr<engine::GameObject>& rootObject() const { return rootObject_; }
    const std::map<std::string, UIRootEnum>& layerData() const { return layerData_; }

    // "DebugConsoleView" -> "DebugConsole": the class name with every "View" removed.
    static std::string SignOf(std::string_view className);

private:
    template <class T>
    static std::string ClassName() {
        return T::kClassName;
    }
    void CloseUICallBack(const IAbsMessageDoc& message);

    static constexpr const char* layerInfos[] = {"DebugConsole", "0"};

    std::vector<std::shared_ptr<ViewBase>> views_;
    std::vector<std::shared_ptr<IFeature>> features_;
    std::shared_ptr<UIRoot> uiRoot_;
    std::shared_ptr<engine::GameObject> rootObject_;
    std::map<std::string, UIRootEnum> layerData_;
    bool listening_ = false;
};

}  // namespace zantrel::perfanalyzer
