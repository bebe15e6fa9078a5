#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Message/IAbsMessageDoc.h"
#include "Runtime/UI/Scripts/View/Base/ViewBase.h"

namespace zantrel::perfanalyzer {

// The console's one view. Until its template is up it keeps the custom frame-rate buttons the
// game announces ("1_11") and sends them again once the console is open, so none is lost.
class DebugConsoleView final : public ViewBase {
public:
    static constexpr const char* kClassName = "DebugConsoleView";
    struct CustomBtnData {
        std::string name;
        std::function<void(int)> callBack;
    };

    ~DebugConsoleView() override;

    const std::vector<CustomBtnData>& customDataList() const { return customDataList_; }

protected:
    void OnInit() override;
    void OnClose() override;

private:
    void FpsCustomBtnCallBack(const IAbsMessageDoc& message);
    void UIOpenCallBack(OpenStateEnum state);
    void StopListening();

    std::vector<CustomBtnData> customDataList_ = [] {
        std::vector<CustomBtnData> list;
        list.reserve(16);
        return list;
    }();
    bool listening_ = false;
};

}  // namespace zantrel::perfanalyzer
