/*
 * Counts lost packets per channel id in both directions and turns the counts into rates. Static
 * entries reach the running instance through a shared pointer and forward to it under a lifetime
 * lock. On the closing frame each listener is handed its next outgoing index. The game reports
 * acknowledged and received indexes back, and gaps between them become loss records. Rates are
 * computed only when the loss list is built, so the rate getters return figures from the last
 * build.
 */
#include "Runtime/Features/PerfAnalyzerPacketLossRate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <utility>

#include "Debug.h"
#include "MainThread.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"

namespace zantrel::perfanalyzer {
namespace {

// Lock order is lifetime first, then the instance's lock_. Taking them the other way round could
// deadlock against a static entry.
struct LossStatics {
    std::atomic<PerfAnalyzerPacketLossRate*> packetLossRate{nullptr};
    std::atomic<bool> isInit{false};
    // Held by every static entry, so a clear on the main thread waits for a call on another.
    std::mutex lifetime;
};

// Never destroyed, so a call made during process exit still finds a valid mutex.
LossStatics& S() {
    static LossStatics& statics = *new LossStatics;
    return statics;
}

// Key events belong to the main thread; a channel registered elsewhere logs through its queue.
void CustomLog(std::string text) {
    if (engine::MainThread::IsMainThread()) {
        PerfAnalyzerKeyEventMessage::OnSetCustomLog(text);
        return;
    }
    // The job owns its text because it may run after the caller has returned.
    engine::MainThread::Post([text = std::move(text)] { PerfAnalyzerKeyEventMessage::OnSetCustomLog(text); });
}

// Whole 1/10000 units, rounded down: 1 lost of 3 gives 3333.
std::int32_t Rate(std::size_t lost, std::uint32_t total) {
    if (total == 0) return 0;
    return static_cast<std::int32_t>(std::floor(static_cast<double>(lost) / total * 10000.0));
}

}  // namespace

// Takes no lock, so the answer may be outdated at once; the entries below test the flag again
// under the lifetime lock.
bool PerfAnalyzerPacketLossRate::IsInit() { return S().isInit.load(); }

void PerfAnalyzerPacketLossRate::OnAddListenerOutLossData(const std::string& id,
                                                          std::function<void(std::uint16_t)> outAction) {
    std::lock_guard lifetime(S().lifetime);
    if (auto* p = S().isInit ? S().packetLossRate.load() : nullptr) p->AddListenerOutLossData(id, std::move(outAction));
}
void PerfAnalyzerPacketLossRate::OnRemoveListenerOutLossData(const std::string& id) {
    std::lock_guard lifetime(S().lifetime);
    if (auto* p = S().isInit ? S().packetLossRate.load() : nullptr) p->RemoveListenerOutLossData(id);
}
// Needs no listener: the first received index creates the channel.
void PerfAnalyzerPacketLossRate::OnInNetIndex(const std::string& netId, std::uint16_t inIndex) {
    std::lock_guard lifetime(S().lifetime);
    if (auto* p = S().isInit ? S().packetLossRate.load() : nullptr) p->InNetIndex(netId, inIndex);
}
void PerfAnalyzerPacketLossRate::OnSetOutLossIndex(const std::string& id, std::uint16_t lossIndex) {
    std::lock_guard lifetime(S().lifetime);
    if (auto* p = S().isInit ? S().packetLossRate.load() : nullptr) p->SetOutLossIndex(id, lossIndex);
}
std::vector<NetworkLossDataForID> PerfAnalyzerPacketLossRate::OnGetNetworkLossList() {
    std::lock_guard lifetime(S().lifetime);
    auto* p = S().isInit ? S().packetLossRate.load() : nullptr;
    return p ? p->GetNetworkLossList() : std::vector<NetworkLossDataForID>{};
}
float PerfAnalyzerPacketLossRate::OnGetOutLossRate() {
    std::lock_guard lifetime(S().lifetime);
    auto* p = S().isInit ? S().packetLossRate.load() : nullptr;
    if (!p) return 0;
    std::lock_guard lock(p->lock_);
    return p->outLossRate_;
}
float PerfAnalyzerPacketLossRate::OnGetInLossRate() {
    std::lock_guard lifetime(S().lifetime);
    auto* p = S().isInit ? S().packetLossRate.load() : nullptr;
    if (!p) return 0;
    std::lock_guard lock(p->lock_);
    return p->inLossRate_;
}

void PerfAnalyzerPacketLossRate::OnInit() {
    {
        std::lock_guard lock(lock_);
        lossDataList_.reserve(10);
        netDatas_.reserve(10);
        netDataKeys_.reserve(10);
        listenernNetIds_.reserve(10);
    }
    // The pointer is stored before the flag, so an entry that sees the flag set also finds the
    // instance.
    S().packetLossRate = this;
    S().isInit = true;
}

// The map and its key list must be emptied together, because the list build looks up each key with
// at(), which throws on a missing one.
void PerfAnalyzerPacketLossRate::OnReStart() {
    std::lock_guard lock(lock_);
    netDatas_.clear();
    netDataKeys_.clear();
    listenernNetIds_.clear();
}

void PerfAnalyzerPacketLossRate::OnClear() {
    {
        // Once this block ends, no static entry is still inside the instance and later ones find
        // no pointer, so the data can be dropped.
        std::lock_guard lifetime(S().lifetime);
        S().isInit = false;
        S().packetLossRate = nullptr;
    }
    {
        std::lock_guard lock(lock_);
        lossDataList_.clear();
    }
    // Called with lock_ released, since OnReStart takes it again and std::mutex is not recursive.
    OnReStart();
}

void PerfAnalyzerPacketLossRate::OnUpdate(bool isChangeFrame) {
    if (isChangeFrame) SendCheckLossFrameData();
}

// Finds or creates a channel. The reference survives later insertions into the map but not a
// restart, so use it only while lock_ is held.
PerfAnalyzerPacketLossRate::NetData& PerfAnalyzerPacketLossRate::GetNetData(const std::string& id) {
    auto found = netDatas_.find(id);
    if (found != netDatas_.end()) return found->second;
    NetData channel;
    channel.outStartFrame = PerfAnalyzer::FrameIndex();
    channel.outLossIndexs.reserve(20);
    channel.inLossIndexs.reserve(20);
    netDataKeys_.push_back(id);
    return netDatas_.emplace(id, std::move(channel)).first->second;
}

void PerfAnalyzerPacketLossRate::AddListenerOutLossData(const std::string& id,
                                                        std::function<void(std::uint16_t)> outAction) {
    if (id.empty()) return;
    {
        std::lock_guard lock(lock_);
        // Registering an id again swaps the callback but keeps its counters, and neither lists nor
        // logs it twice.
        GetNetData(id).outAction = std::move(outAction);
        if (std::find(listenernNetIds_.begin(), listenernNetIds_.end(), id) != listenernNetIds_.end()) return;
        listenernNetIds_.push_back(id);
    }
    CustomLog("注册丢包监控 ID：" + id);
}

// Only the listing ends here. The channel and its counts stay, so it still appears in the loss
// list, and adding the id again continues its numbering.
void PerfAnalyzerPacketLossRate::RemoveListenerOutLossData(const std::string& id) {
    if (id.empty()) return;
    {
        std::lock_guard lock(lock_);
        auto listed = std::find(listenernNetIds_.begin(), listenernNetIds_.end(), id);
        if (listed == listenernNetIds_.end()) return;
        auto found = netDatas_.find(id);
        if (found != netDatas_.end()) {
            UpdateOutLossData(found->second, static_cast<std::uint16_t>(found->second.outIndex - 2));
        }
        listenernNetIds_.erase(listed);
    }
    CustomLog("删除丢包监控 ID：" + id);
}

// Marks everything after the last settled index as lost, lossIndex included. With receiveOutIndex
// 5 and lossIndex 8, indexes 6, 7 and 8 are recorded as outStartFrame + 6 to + 8.
void PerfAnalyzerPacketLossRate::UpdateOutLossData(NetData& channel, std::uint16_t lossIndex) {
    if (channel.receiveOutIndex >= lossIndex) return;
    // The 32-bit counter lets the loop end when lossIndex is 65535; a 16-bit one would wrap to 0
    // and never pass it.
    for (std::uint32_t i = channel.receiveOutIndex + 1u; i <= lossIndex; ++i) {
        channel.outLossIndexs.push_back(static_cast<std::uint16_t>(channel.outStartFrame + i));
    }
    channel.receiveOutIndex = lossIndex;
}

void PerfAnalyzerPacketLossRate::SendCheckLossFrameData() {
    std::vector<std::pair<std::function<void(std::uint16_t)>, std::uint16_t>> calls;
    {
        std::lock_guard lock(lock_);
        for (const auto& id : listenernNetIds_) {
            auto found = netDatas_.find(id);
            if (found == netDatas_.end() || !found->second.outAction) continue;
            // Incremented before use, so the first index handed out is 1 and a receiveOutIndex of
            // 0 means none is settled.
            ++found->second.outIndex;
            // The callback is copied, so it stays callable if another thread replaces or removes
            // the listener before it runs.
            calls.emplace_back(found->second.outAction, found->second.outIndex);
        }
    }
    // Outside the lock: the game may answer at once through the entries above.
    for (auto& [action, index] : calls) {
        // One throwing callback is logged and the remaining channels still get their index.
        try {
            action(index);
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
}

void PerfAnalyzerPacketLossRate::SetOutLossIndex(const std::string& id, std::uint16_t e) {
    std::lock_guard lock(lock_);
    auto found = netDatas_.find(id);
    if (found == netDatas_.end()) return;
    NetData& c = found->second;
    // Ignores an index not handed out yet, and one already settled; a late acknowledgement
    // therefore does not take back a recorded loss.
    if (c.outIndex < e || c.receiveOutIndex >= e) return;
    // Stops before e, which did arrive: with receiveOutIndex 3 and e 6, only 4 and 5 are lost.
    for (std::uint32_t i = c.receiveOutIndex + 1u; i + 1u <= e; ++i) {
        c.outLossIndexs.push_back(static_cast<std::uint16_t>(c.outStartFrame + i));
    }
    c.receiveOutIndex = e;
}

void PerfAnalyzerPacketLossRate::InNetIndex(const std::string& netId, std::uint16_t r) {
    std::lock_guard lock(lock_);
    NetData& c = GetNetData(netId);
    const std::uint16_t m = c.minInIndex;
    // Sets the base one below r, so numbering may start anywhere: a first index of 100 gives base
    // 99 and rel 1, with no loss. An index below the base restarts the count the same way.
    if (m == 0 || c.startInIndex > r) c.startInIndex = static_cast<std::uint16_t>(r - 1);
    const auto rel = static_cast<std::uint16_t>(r - c.startInIndex);
    if (rel > m) {
        // Lost indexes count towards the total too. After 100, receiving 103 makes rel 4 against m
        // 1, so inIndex grows by 3.
        c.inIndex = static_cast<std::uint16_t>(c.inIndex + (rel - m));
        if (rel > m + 1) {
            const int lost = rel - m - 1;
            const std::uint16_t frame = PerfAnalyzer::FrameIndex();
            // The gap is dated to the periods just before this one: 2 lost at frame 50 are
            // recorded as 48 and 49.
            for (int k = lost; k >= 1; --k) c.inLossIndexs.push_back(static_cast<std::uint16_t>(frame - k));
        }
    } else {
        c.inIndex = static_cast<std::uint16_t>(c.inIndex + 1);
    }
    c.minInIndex = rel;
}

std::vector<NetworkLossDataForID> PerfAnalyzerPacketLossRate::GetNetworkLossList() {
    std::lock_guard lock(lock_);
    lossDataList_.clear();
    std::uint64_t outLost = 0, outTotal = 0, inLost = 0, inTotal = 0;
    // Follows creation order, which the unordered map would not preserve.
    for (const auto& id : netDataKeys_) {
        const NetData& c = netDatas_.at(id);
        lossDataList_.push_back({id, Rate(c.outLossIndexs.size(), c.outIndex), c.outLossIndexs,
                                 Rate(c.inLossIndexs.size(), c.inIndex), c.inLossIndexs});
        outLost += c.outLossIndexs.size();
        outTotal += c.outIndex;
        inLost += c.inLossIndexs.size();
        inTotal += c.inIndex;
    }
    // Fractions over all channels together, so busy channels weigh more: 1 lost of 10 and 0 of 90
    // give 0.01, not 0.05.
    outLossRate_ = outTotal == 0 ? 0.0f : static_cast<float>(static_cast<double>(outLost) / outTotal);
    inLossRate_ = inTotal == 0 ? 0.0f : static_cast<float>(static_cast<double>(inLost) / inTotal);
    return lossDataList_;
}

PerfAnalyzerPacketLossRate::NetData PerfAnalyzerPacketLossRate::Channel(const std::string& id) const {
    std::lock_guard lock(lock_);
    auto found = netDatas_.find(id);
    return found == netDatas_.end() ? NetData{} : found->second;
}

}  // namespace zantrel::perfanalyzer
