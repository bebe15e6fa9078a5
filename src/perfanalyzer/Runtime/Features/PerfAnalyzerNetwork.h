#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Frame/PerfAnalyzerProtoData.h"

namespace zantrel::perfanalyzer {

class PerfAnalyzerNetwork;

// A child of the network feature (the transport hook): stepped with it, timed under its key.
class INetwork {
public:
    virtual ~INetwork() = default;
    virtual void Init(PerfAnalyzerNetwork* manager, const std::string& key) = 0;
    virtual void Clear() = 0;
    virtual void Update(bool isChangeFrame) = 0;
};

class AbsPerfAnalyzerNetworkFeature : public INetwork {
public:
    void Init(PerfAnalyzerNetwork* manager, const std::string& key) override;
    void Clear() override;
    void Update(bool isChangeFrame) override;
    PerfAnalyzerNetwork* parent() const { return parent_; }
    const std::string& key() const { return key_; }

protected:
    virtual void OnInit() {}
    virtual void OnClear() {}
    virtual void OnUpdate(bool /*isChangeFrame*/) {}

private:
    PerfAnalyzerNetwork* parent_ = nullptr;
    std::string key_;
};

// Traffic per message sign and ping janks. Byte events are counted on the calling thread and
// queued; the logic step folds the queue into one table per direction (at most 250 signs,
// 10000 events a period); the closing frame turns the tables into the period's lines.
// Byte events may come from any thread; pings, children and the period close are main-thread.
class PerfAnalyzerNetwork final : public AbsPerfAnalyzerFeature {
public:
    enum class SendType : std::uint8_t { In = 0, Out = 1 };
    enum class ByteCountEnum { ALL = 0, Feature = 1, ProjectLogic = 2 };

    static constexpr int kMaxCheckMessageCount = 10000;
    static constexpr std::size_t kMaxSigns = 250;

    struct NetworkMessage {
        std::uint16_t count = 0;
        std::int32_t maxByteCount = 0;
        std::int32_t totalByteCount = 0;
    };

    // Three pings; the first three are only stored.
    struct NetworkJank {
        std::array<std::uint16_t, 3> list{};
        int writeIndex = 0;
        int count = 0;
        void Dispose() { writeIndex = count = 0; }
        float GetJankAvgPing() const { return (list[0] + list[1] + list[2]) / 3.0f; }
        // Stores the ping and tells whether it was a jank and a big jank.
        void Push(std::uint16_t value, bool& jank, bool& bigJank);
    };

    static bool IsInit();
    static PerfAnalyzerNetwork* Running();
    static void OnNetworkIn(const std::string& sign, int byteCount);
    static void OnNetworkOut(const std::string& sign, int byteCount);
    static void OnSetPing(std::uint16_t ping);
    static void OnSetPhysicsPing(std::uint16_t ping);
    // The logic step's drain.
    static void OnProcessMessagesLoop();
    static int OnGetAvgPing();
    static int OnGetAvgPhysicsPing();

    static std::int32_t AllInByte();
    static std::int32_t AllOutByte();
    static std::uint16_t CountPingJank();
    static std::uint16_t CountPingBigJank();
    static std::uint16_t CountPingPhysicsJank();
    static std::uint16_t CountPingPhysicsBigJank();

    void NetworkIn(const std::string& sign, int byteCount);
    void NetworkOut(const std::string& sign, int byteCount);
    void SetPing(std::uint16_t ping);
    void SetPhysicsPing(std::uint16_t ping);
    void ProcessMessagesLoop();
    int GetAvgPing() const;
    int GetAvgPhysicsPing() const;

    void CheckFeatureMessageData(SendType sendType, const std::string& sign, int byteCount, bool isAddAll);
    void AddInByte(int byteCount);
    void AddOutByte(int byteCount);
    void SetCheckByteCount(ByteCountEnum type) { checkByteCount_ = type; }
    template <class T>
    T* AddFeature(const std::string& key) {
        auto child = std::make_unique<T>();
        T* raw = child.get();
        child->Init(this, key);
        networkList_.push_back(std::move(child));
        return raw;
    }

    int messageCount() const { return messageCount_.load(); }
    std::size_t QueuedCount() const;
    std::uint16_t ping() const { return ping_; }

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    struct CheckMessageTypeData {
        SendType sendType = SendType::In;
        std::string id;
        std::int32_t byteCount = 0;
    };
    struct Table {
        std::mutex lock;
        std::vector<std::pair<std::string, NetworkMessage>> entries;  // in arrival order
        std::unordered_map<std::string, std::size_t> index;
    };

    void CheckMessage(SendType type, const std::string& id, int bytes);
    void SetMessageData(Table& table, const CheckMessageTypeData& data);
    void ChangeNetworkData(bool isIn, Table& table, std::vector<PerfAnalyzerProtoData::NetworkData>& list);
    void ChangeFrameData();

    std::vector<std::unique_ptr<INetwork>> networkList_;
    Table incomingData_;
    Table outcomingData_;
    mutable std::mutex queueMutex_;
    std::vector<CheckMessageTypeData> messageQueue_;
    std::vector<CheckMessageTypeData> drainQueue_;  // logic side
    NetworkJank pingJank_;
    NetworkJank physicsPingJank_;
    std::atomic<ByteCountEnum> checkByteCount_{ByteCountEnum::ALL};
    std::uint16_t ping_ = 0;
    std::uint16_t physicsPing_ = 0;
    std::int64_t countAllPing_ = 0;
    std::int64_t countAllPhysicsPing_ = 0;
    std::int32_t setPingIndex_ = 0;
    std::int32_t setPhysicsPingIndex_ = 0;
    std::atomic<std::int32_t> frameInByte_{0};
    std::atomic<std::int32_t> frameOutByte_{0};
    std::atomic<int> messageCount_{0};
    int maxMessageCount_ = 0;
};

}  // namespace zantrel::perfanalyzer
