#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Message/IAbsMessageDoc.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsoleUI.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/UIDebugConsole.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace zantrel::perfanalyzer {

class BtnComponent;

// The report page's holder. Template fields: TxtInfo, TxtID, TxtStartLiveLink, InputID,
// BtnSendReport, BtnSetPID, BtnClearReport, BtnStartLiveLink.
class SaveReportConsoleUI final : public ConsoleUI {
public:
    std::shared_ptr<engine::Text> TxtInfo;
    std::shared_ptr<engine::Text> TxtID;
    std::shared_ptr<engine::Text> TxtStartLiveLink;
    std::shared_ptr<engine::InputField> InputID;
    std::shared_ptr<BtnComponent> BtnSendReport;
    std::shared_ptr<BtnComponent> BtnSetPID;
    std::shared_ptr<BtnComponent> BtnClearReport;
    std::shared_ptr<BtnComponent> BtnStartLiveLink;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;
};

// The report page: the report format version and the recent status lines of saving, upload and
// the live link; the tester id, which can be set here; buttons to save or clear the report and
// to start the live link. Status lines reach it on the main thread (the bus carries those sent
// on other threads over), and it draws them on the next frame.
class SaveReportConsole final : public UIDebugConsole::AbsConsole {
public:
    static constexpr const char* kClassName = "SaveReportConsole";
    static constexpr std::size_t kMaxStates = 14;

    ~SaveReportConsole() override;

    const std::vector<std::string>& saveState() const { return saveState_; }
    const std::string& protoVersion() const { return protoVersion_; }
    static std::string ReportText(const std::string& protoVersion, const std::vector<std::string>& states);

protected:
    void OnInit() override;
    void OnClear() override;
    void OnUpdate() override;
    void OnEnabled(bool isTrue) override;

private:
    void InitBtn();
    void GetUIDCallBack(const std::string& uid);
    void GetProtoVersionCallBack(const std::string& version);
    void RenderLiveLinkTxt();
    void SaveReportSuccessCallBack(const IAbsMessageDoc& message);
    void SaveReportStateListSuccessCallBack(const IAbsMessageDoc& message);
    void RenderReportConsole();
    void StopListening();

    std::vector<std::string> saveState_;
    std::shared_ptr<SaveReportConsoleUI> saveReportUI_;
    std::string protoVersion_;
    bool isGetNewState_ = true;
    bool listening_ = false;
    // Answers of the store arrive within the send; a page cleared meanwhile must not be touched.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zantrel::perfanalyzer
