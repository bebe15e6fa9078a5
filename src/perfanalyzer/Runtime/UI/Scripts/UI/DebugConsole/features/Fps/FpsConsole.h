#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Message/IAbsMessageDoc.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsoleUI.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/UIDebugConsole.h"

namespace engine {
class Text;
}

namespace zantrel::perfanalyzer {

class BtnComponent;
class DrawChart;

// The frame-rate page's holder. Template fields: TxtInfo, DrawChart, BtnCustom.
class FpsConsoleUI final : public ConsoleUI {
public:
    std::shared_ptr<engine::Text> TxtInfo;
    std::shared_ptr<perfanalyzer::DrawChart> DrawChart;
    std::shared_ptr<BtnComponent> BtnCustom;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;
};

// The page the console opens on: the frame rate of each period as a chart (red for a period that
// closed on a jank), the jank figures, collections and CPU usage, and up to 18 buttons the game
// registers; pressing one tags the report with its name and calls the game back with its number.
class FpsConsole final : public UIDebugConsole::AbsConsole {
public:
    static constexpr const char* kClassName = "FpsConsole";
    static constexpr int kMaxCustomBtn = 18;

    struct CustomBtnData {
        std::string name;
        int id = 0;
        std::function<void(int)> callBack;
        std::shared_ptr<BtnComponent> btn;
    };

    ~FpsConsole() override;

    const std::vector<CustomBtnData>& customDataList() const { return customDataList_; }
    int gcCount() const { return gcCount_; }
    static std::string FpsInfo(const IAbsMessageDoc& data, int gcCount);

protected:
    void OnInit() override;
    void OnClear() override;
    void OnEnabled(bool isTrue) override;

private:
    void FpsDataCallBack(const IAbsMessageDoc& message);
    void GCDataCallBack(const IAbsMessageDoc& message);
    void FpsCustomBtnCallBack(const IAbsMessageDoc& message);
    void ChangeFpsCustomBtnNameCallBack(const IAbsMessageDoc& message);
    void RenderFpsCustomBtn();
    void ClearFpsCustomBtn();
    void OnCustomBtnClick(int index);
    void StopListening();

    std::shared_ptr<FpsConsoleUI> fpsUI_;
    int gcCount_ = 0;
    std::vector<CustomBtnData> customDataList_;
    bool listening_ = false;
};

}  // namespace zantrel::perfanalyzer
