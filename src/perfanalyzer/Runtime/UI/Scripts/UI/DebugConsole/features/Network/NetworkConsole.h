#pragma once

#include <cstdint>
#include <deque>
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
class DrawChartBox;
class NetworkMessageBox;

// The network page's holder. Template fields: TxtInfo, NetworkDrawChart, messageBox, BtnRecord.
class NetworkConsoleUI final : public ConsoleUI {
public:
    std::shared_ptr<engine::Text> TxtInfo;
    std::shared_ptr<DrawChart> NetworkDrawChart;
    std::shared_ptr<NetworkMessageBox> messageBox;
    std::shared_ptr<BtnComponent> BtnRecord;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;
};

// The network page: bytes in and out of each period as a chart, the traffic and pings as text,
// and, for a period picked by a click on its column (which freezes the page), its message signs
// ranked by size in two tables of seven rows.
class NetworkConsole final : public UIDebugConsole::AbsConsole {
public:
    static constexpr const char* kClassName = "NetworkConsole";
    static constexpr int limitMessageListCount = 7;

    struct NetworkMessage {
        std::string sign;
        std::uint16_t count = 0;
        int maxByteCount = 0;
        int totalByteCount = 0;
    };
    using MessageList = std::vector<std::shared_ptr<NetworkMessage>>;
    class MessagePool {
    public:
        void Init(int count);
        std::shared_ptr<NetworkMessage> Get();
        void Recycle(std::shared_ptr<NetworkMessage> message);
        void Clear() { pool_.clear(); }
        std::size_t Count() const { return pool_.size(); }

    private:
        std::vector<std::shared_ptr<NetworkMessage>> pool_;
    };

    ~NetworkConsole() override;

    // The period's records by total size, largest first (stable), without "InvokeUserCode" signs
    // from the bottom while more than seven remain.
    static MessageList Ranked(const MessageList& messages);
    static void IgnoreMessage(MessageList& messages);
    static std::string RenderNetworkInfo(const IAbsMessageDoc& data);

    bool isRecord() const { return isRecord_; }
    const std::vector<std::shared_ptr<NetworkMessageBox>>& inMessageBoxs() const { return inMessageBoxs_; }
    const std::vector<std::shared_ptr<NetworkMessageBox>>& outMessageBoxs() const { return outMessageBoxs_; }
    const std::deque<std::shared_ptr<MessageList>>& inMessages() const { return inMessages_; }
    const DrawChartBox* selected() const { return chatBox_.get(); }
    void OnColumnClick(DrawChartBox& column);

protected:
    void OnInit() override;
    void OnClear() override;
    void OnEnabled(bool isTrue) override;

private:
    void InitDrawChart();
    void InitBtn();
    void InitMessageBox();
    std::shared_ptr<NetworkMessageBox> AddMessageBox(float x, float y);
    void ClearCheckBox();
    void CheckFrameData(int id);
    void RenderFrameList(const std::shared_ptr<MessageList>& messages,
                         const std::vector<std::shared_ptr<NetworkMessageBox>>& boxes);
    void NetworkDataCallBack(const IAbsMessageDoc& message);
    std::shared_ptr<MessageList> PrevFrameList(std::deque<std::shared_ptr<MessageList>>& messages);
    void NetworkProtoDataCallBack(const IAbsMessageDoc& message);
    void StopListening();

    std::shared_ptr<NetworkConsoleUI> networkUI_;
    std::shared_ptr<DrawChartBox> chatBox_;
    bool isRecord_ = true;
    std::deque<std::shared_ptr<MessageList>> inMessages_;
    std::deque<std::shared_ptr<MessageList>> outMessages_;
    std::size_t historyCapacity_ = 0;
    std::shared_ptr<MessageList> frameInMessages_;
    std::shared_ptr<MessageList> frameOutMessages_;
    std::vector<std::shared_ptr<NetworkMessageBox>> inMessageBoxs_;
    std::vector<std::shared_ptr<NetworkMessageBox>> outMessageBoxs_;
    MessagePool pool_;
    bool listening_ = false;
};

}  // namespace zantrel::perfanalyzer
