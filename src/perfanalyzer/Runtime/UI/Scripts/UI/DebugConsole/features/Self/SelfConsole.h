#pragma once

#include <memory>

#include "Runtime/Message/IAbsMessageDoc.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsoleUI.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/UIDebugConsole.h"

namespace engine {
class Text;
}

namespace zantrel::perfanalyzer {

class BtnComponent;

// The self-cost page's holder. Template fields: BtnProfilerLevel, TxtInfo, TxtLevel.
class SelfConsoleUI final : public ConsoleUI {
public:
    std::shared_ptr<BtnComponent> BtnProfilerLevel;
    std::shared_ptr<engine::Text> TxtInfo;
    std::shared_ptr<engine::Text> TxtLevel;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;
};

// The self-cost page: the analyzer's own cost table (sent each period while the page is shown)
// and the profiler level switch, whose choice is kept across runs.
class SelfConsole final : public UIDebugConsole::AbsConsole {
public:
    static constexpr const char* kClassName = "SelfConsole";
    static constexpr const char* key = "Perfanalyzer_ProfilerLevel";

    ~SelfConsole() override;

    int nowLevel() const { return nowLevel_; }

protected:
    void OnInit() override;
    void OnClear() override;
    void OnEnabled(bool) override {}

private:
    void GetLocalProfilerLevel();
    void AddBtnEvent();
    void ProfilerLevelChangeCallBack(const IAbsMessageDoc& message);
    void RenderLevelTxtCallBack(int level);
    void GUILogCallBack(const IAbsMessageDoc& message);
    void StopListening();

    std::shared_ptr<SelfConsoleUI> selfUI_;
    int nowLevel_ = 0;
    bool listening_ = false;
};

}  // namespace zantrel::perfanalyzer
