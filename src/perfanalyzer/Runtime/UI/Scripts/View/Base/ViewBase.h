#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace zantrel::perfanalyzer {

class UIBase;

// Layers of the console's root object.
enum class UIRootEnum { Base = 0, Tip = 1, None = 2 };

// Base of every view: a sign that names its template and layer, its open state and the behaviour
// of its instantiated template. Main thread only.
class ViewBase : public std::enable_shared_from_this<ViewBase> {
public:
    enum class OpenStateEnum { Open = 0, Close = 1, Opening = 2, Closeing = 3 };
    using OpenCallBack = std::function<void(OpenStateEnum)>;

    virtual ~ViewBase() = default;

    const std::string& FunctionSign() const { return functionSign_; }
    OpenStateEnum OpenState() const { return openState_; }
    const std::shared_ptr<UIBase>& ui() const { return ui_; }
    UIRootEnum myLayer() const { return myLayer_; }
    const std::shared_ptr<engine::Transform>& layerParent() const { return layerParent_; }

    void Init(const std::string& sign);
    // Loads the template asynchronously; the view is Open once it is instantiated and set up.
    void OpenASync(OpenCallBack callBack = nullptr);
    void SetOpenCallBack(OpenCallBack callBack);
    void SetOpenState(OpenStateEnum state);
    void SetLayer(const std::shared_ptr<engine::Transform>& parent, UIRootEnum layer);
    void Close();

protected:
    virtual void OnInit() {}
    virtual void OnClose() {}

private:
    std::string functionSign_;
    OpenStateEnum openState_ = OpenStateEnum::Close;
    std::shared_ptr<UIBase> ui_;
    std::vector<OpenCallBack> onOpenCallBack_;
    UIRootEnum myLayer_ = UIRootEnum::None;
    std::shared_ptr<engine::Transform> layerParent_;
};

}  // namespace zantrel::perfanalyzer
