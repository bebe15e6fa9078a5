/*
 * Adds up traffic and follows two ping series, and puts the results into a frame record at each
 * period change. Byte totals are atomic and grow at the call itself. Named messages take a longer
 * way: CheckMessage queues them, OnProcessMessagesLoop sorts them into one table per direction,
 * and ChangeFrameData copies the tables out and empties them. A message's details can therefore
 * land in a later period than its bytes. The lifetime lock keeps the drain and OnClear apart,
 * while the queue and each table have their own locks.
 */
#include "Runtime/Features/PerfAnalyzerNetwork.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "Debug.h"
#include "Format.h"
#include "Runtime/Core/PerfAnalyzerConvert.h"
#include "Runtime/Features/PerfAnalyzerCPU.h"
#include "Runtime/Features/PerfAnalyzerGUI.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerTransportHook.h"
#include "Runtime/Frame/FrameDataPool.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Runtime/Host/PerfAnalyzerHost.h"
#include "Runtime/Message/Message_DebugConsole.h"

namespace zantrel::perfanalyzer {
namespace {

// allInByte and allOutByte run for the whole report, unlike the frame totals, which OnUpdate sets
// back to zero each period.
struct NetworkStatics {
    std::atomic<PerfAnalyzerNetwork*> network{nullptr};
    std::atomic<bool> isInit{false};
    std::atomic<std::int32_t> allInByte{0};
    std::atomic<std::int32_t> allOutByte{0};
    std::uint16_t countPingJank = 0;
    std::uint16_t countPingBigJank = 0;
    std::uint16_t countPingPhysicsJank = 0;
    std::uint16_t countPingPhysicsBigJank = 0;
    // The drain runs on the logic thread while the main thread may clear the feature.
    std::mutex lifetime;
};

NetworkStatics& S() {
    // Allocated once and not destroyed, so threads that still report traffic at exit find it
    // alive.
    static NetworkStatics& statics = *new NetworkStatics;
    return statics;
}

void Raise(std::uint16_t& counter) {
    if (counter < 0xFFFF) ++counter;
}

// Turns a count into a rate for ten minutes: 5 in 400 s gives 7.5, floored to 7. Times under a
// second count as one second, which also avoids a division by zero. The rate is worked out at each
// read, so it falls while no new jank comes.
std::uint16_t PerTenMinutes(std::uint16_t count) {
    const float t = std::max(PerfAnalyzer::GetReportUseTime(), 1.0f);
    return PerfAnalyzerConvert::ToUInt16(std::floor(static_cast<double>(count) / t * 600.0));
}

// A steady clock does not jump when the system time is changed. Only the difference between two
// readings has a meaning.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Wrapping add of a 32-bit total, without the undefined overflow.
void AddWrapping(std::atomic<std::int32_t>& total, int value) {
    std::int32_t old = total.load();
    // A failed exchange loads the current total into old, so the retry adds to the newest value
    // and no other thread's bytes are lost. 2147483647 plus 1 becomes -2147483648.
    while (!total.compare_exchange_weak(
        old, static_cast<std::int32_t>(static_cast<std::uint32_t>(old) + static_cast<std::uint32_t>(value)))) {}
}

}  // namespace

// The parent and key are in place before OnInit, so a child can use both there.
void AbsPerfAnalyzerNetworkFeature::Init(PerfAnalyzerNetwork* manager, const std::string& key) {
    parent_ = manager;
    key_ = key;
    OnInit();
}

void AbsPerfAnalyzerNetworkFeature::Clear() {
    // Runs while parent_ and key_ are still set, the mirror image of Init.
    OnClear();
    parent_ = nullptr;
    key_.clear();
}

// Times the child's own update and reports it in milliseconds under the child's key.
void AbsPerfAnalyzerNetworkFeature::Update(bool isChangeFrame) {
    const double begin = SteadySeconds();
    OnUpdate(isChangeFrame);
    PerfAnalyzerGUI::SetLog(key_, 1, static_cast<float>((SteadySeconds() - begin) * 1000.0));
}

void PerfAnalyzerNetwork::NetworkJank::Push(std::uint16_t value, bool& jank, bool& bigJank) {
    jank = bigJank = false;
    // A ping of 0 is judged and stored as 3000, so it also lifts the mean that the next values are
    // compared with.
    const std::uint16_t v = value == 0 ? 3000 : value;
    if (count >= 3) {
        // The mean is taken before v is stored, so a spike is not weighed against itself. With a
        // mean of 60, a ping of 130 is a jank (over 90 and over 100) but not a big one, and 210 is
        // both. The fixed floors keep small swings on a fast connection from counting.
        const float m = GetJankAvgPing();
        jank = v > 1.5f * m && v > 100;
        bigJank = v > 2.0f * m && v > 200;
    } else {
        // The first three values only fill the list and are not judged.
        ++count;
    }
    list[static_cast<std::size_t>(writeIndex)] = v;
    // Wraps after slot 2, so the oldest of the three values is overwritten next.
    writeIndex = (writeIndex + 1) % 3;
}

bool PerfAnalyzerNetwork::IsInit() { return S().isInit.load(); }
// The flag is tested as well as the pointer, because OnClear drops the flag first and the pointer
// last; calls that begin during the teardown get null.
PerfAnalyzerNetwork* PerfAnalyzerNetwork::Running() { return S().isInit ? S().network.load() : nullptr; }

void PerfAnalyzerNetwork::OnNetworkIn(const std::string& sign, int byteCount) {
    if (auto* n = Running()) n->NetworkIn(sign, byteCount);
}
void PerfAnalyzerNetwork::OnNetworkOut(const std::string& sign, int byteCount) {
    if (auto* n = Running()) n->NetworkOut(sign, byteCount);
}
void PerfAnalyzerNetwork::OnSetPing(std::uint16_t ping) {
    if (auto* n = Running()) n->SetPing(ping);
}
void PerfAnalyzerNetwork::OnSetPhysicsPing(std::uint16_t ping) {
    if (auto* n = Running()) n->SetPhysicsPing(ping);
}

void PerfAnalyzerNetwork::OnProcessMessagesLoop() {
    // Held for the whole drain, so OnClear waits for it to end. A drain that comes after OnClear
    // finds nothing running and does nothing.
    std::lock_guard lock(S().lifetime);
    if (auto* n = Running()) n->ProcessMessagesLoop();
}

int PerfAnalyzerNetwork::OnGetAvgPing() {
    auto* n = Running();
    return n ? n->GetAvgPing() : 0;
}
int PerfAnalyzerNetwork::OnGetAvgPhysicsPing() {
    auto* n = Running();
    return n ? n->GetAvgPhysicsPing() : 0;
}

std::int32_t PerfAnalyzerNetwork::AllInByte() { return S().allInByte.load(); }
std::int32_t PerfAnalyzerNetwork::AllOutByte() { return S().allOutByte.load(); }
std::uint16_t PerfAnalyzerNetwork::CountPingJank() { return PerTenMinutes(S().countPingJank); }
std::uint16_t PerfAnalyzerNetwork::CountPingBigJank() { return PerTenMinutes(S().countPingBigJank); }
std::uint16_t PerfAnalyzerNetwork::CountPingPhysicsJank() { return PerTenMinutes(S().countPingPhysicsJank); }
std::uint16_t PerfAnalyzerNetwork::CountPingPhysicsBigJank() { return PerTenMinutes(S().countPingPhysicsBigJank); }

int PerfAnalyzerNetwork::GetAvgPing() const {
    // Before the first ping there is nothing to divide by, and the average is 0. The fraction is
    // dropped: 50 and 61 give 55.
    return setPingIndex_ == 0 ? 0 : static_cast<int>(countAllPing_ / setPingIndex_);
}
int PerfAnalyzerNetwork::GetAvgPhysicsPing() const {
    return setPhysicsPingIndex_ == 0 ? 0 : static_cast<int>(countAllPhysicsPing_ / setPhysicsPingIndex_);
}

void PerfAnalyzerNetwork::OnInit() {
    // The pointer is stored before the flag, so a thread that sees the flag also finds the
    // pointer.
    S().network = this;
    S().isInit = true;
    AddFeature<PerfAnalyzerTransportHook>("PerfAnalyzerTransportHook");
    pingJank_ = {};
    physicsPingJank_ = {};
    messageQueue_.reserve(1024);
    OnReStart();
}

void PerfAnalyzerNetwork::OnReStart() {
    S().allInByte = 0;
    S().allOutByte = 0;
    countAllPing_ = countAllPhysicsPing_ = 0;
    setPingIndex_ = setPhysicsPingIndex_ = 0;
    ping_ = physicsPing_ = 0;
    S().countPingJank = S().countPingBigJank = S().countPingPhysicsJank = S().countPingPhysicsBigJank = 0;
    pingJank_.Dispose();
    physicsPingJank_.Dispose();
    for (Table* table : {&incomingData_, &outcomingData_}) {
        // The index holds positions in entries, so both are emptied under one lock.
        std::lock_guard lock(table->lock);
        table->entries.clear();
        table->index.clear();
    }
}

void PerfAnalyzerNetwork::OnClear() {
    // Taken before the queue and table locks, the same order as in the drain; reversing it in one
    // place could deadlock. The mutex is not recursive, so nothing called from here may enter
    // OnProcessMessagesLoop.
    std::lock_guard lifetime(S().lifetime);
    S().isInit = false;
    maxMessageCount_ = 0;
    for (auto& child : networkList_) {
        // A child that throws is logged, and the remaining children are still cleared.
        try {
            child->Clear();
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
    networkList_.clear();
    NetworkFrameDataPool::Clear();
    {
        std::lock_guard lock(queueMutex_);
        messageQueue_.clear();
    }
    OnReStart();
    S().network = nullptr;
}

void PerfAnalyzerNetwork::NetworkIn(const std::string& sign, int byteCount) {
    // In Feature mode the totals come from CheckFeatureMessageData alone, so the bytes given here
    // are not added; the message is still listed by its sign.
    if (checkByteCount_ != ByteCountEnum::Feature) {
        AddWrapping(frameInByte_, byteCount);
        AddWrapping(S().allInByte, byteCount);
    }
    CheckMessage(SendType::In, sign, byteCount);
}

void PerfAnalyzerNetwork::NetworkOut(const std::string& sign, int byteCount) {
    if (checkByteCount_ != ByteCountEnum::Feature) {
        AddWrapping(frameOutByte_, byteCount);
        AddWrapping(S().allOutByte, byteCount);
    }
    CheckMessage(SendType::Out, sign, byteCount);
}

// The counterpart of NetworkIn and NetworkOut for traffic seen by a child feature. Its bytes are
// left out of the totals in ProjectLogic mode or when isAddAll is false. In a mode that is neither
// Feature nor ProjectLogic, both routes add to the same totals.
void PerfAnalyzerNetwork::CheckFeatureMessageData(SendType sendType, const std::string& sign, int byteCount,
                                                  bool isAddAll) {
    if (checkByteCount_ != ByteCountEnum::ProjectLogic && isAddAll) {
        if (sendType == SendType::In) {
            AddInByte(byteCount);
        } else {
            AddOutByte(byteCount);
        }
    }
    CheckMessage(sendType, sign, byteCount);
}

void PerfAnalyzerNetwork::AddInByte(int byteCount) {
    AddWrapping(frameInByte_, byteCount);
    AddWrapping(S().allInByte, byteCount);
}

void PerfAnalyzerNetwork::AddOutByte(int byteCount) {
    AddWrapping(frameOutByte_, byteCount);
    AddWrapping(S().allOutByte, byteCount);
}

void PerfAnalyzerNetwork::CheckMessage(SendType type, const std::string& id, int bytes) {
    if (id.empty()) return;
    // fetch_add returns the old value, hence the + 1: the message that reaches the limit exactly
    // is still queued. Refused messages are counted too, which lets OnUpdate report how many there
    // were.
    if (messageCount_.fetch_add(1) + 1 > kMaxCheckMessageCount) return;
    {
        std::lock_guard lock(queueMutex_);
        messageQueue_.push_back(CheckMessageTypeData{type, id, bytes});
    }
    // Posted after the message is queued and the lock released, so the work finds the message and
    // does not wait on this thread.
    PerfAnalyzerFrame::PostLogicWork();
}

std::size_t PerfAnalyzerNetwork::QueuedCount() const {
    std::lock_guard lock(queueMutex_);
    return messageQueue_.size();
}

void PerfAnalyzerNetwork::ProcessMessagesLoop() {
    {
        std::lock_guard lock(queueMutex_);
        // The swap gives the producers an empty queue at once, so they do not wait while the
        // messages are sorted. drainQueue_ has no lock of its own, so two drains must not overlap;
        // OnProcessMessagesLoop ensures this with the lifetime lock.
        drainQueue_.swap(messageQueue_);
    }
    for (const auto& data : drainQueue_) {
        SetMessageData(data.sendType == SendType::In ? incomingData_ : outcomingData_, data);
    }
    // Needed before the next swap, which would otherwise hand these messages back to the queue and
    // count them twice.
    drainQueue_.clear();
}

void PerfAnalyzerNetwork::SetMessageData(Table& table, const CheckMessageTypeData& data) {
    std::lock_guard lock(table.lock);
    // Once the table holds kMaxSigns signs it takes nothing more, known signs included, until the
    // period change empties it.
    if (table.entries.size() > kMaxSigns - 1 || data.id.empty()) return;
    auto found = table.index.find(data.id);
    if (found == table.index.end()) {
        // The size before the append is the position the new entry will get, so the index is
        // written first.
        found = table.index.emplace(data.id, table.entries.size()).first;
        table.entries.emplace_back(data.id, NetworkMessage{});
    }
    auto& message = table.entries[found->second].second;
    // The count stops at 60000, while the byte figures go on being updated.
    if (message.count < 60000) ++message.count;
    message.maxByteCount = std::max(message.maxByteCount, data.byteCount);
    // Added as unsigned, so a very large total wraps instead of overflowing a signed value.
    message.totalByteCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(message.totalByteCount) +
                                                       static_cast<std::uint32_t>(data.byteCount));
}

void PerfAnalyzerNetwork::SetPing(std::uint16_t ping) {
    // Capped before all uses, so a ping of 1500 enters the average and the jank test as 999. A
    // ping of 0 adds nothing to the sum but still counts as a sample, whereas Push treats it as
    // 3000.
    const auto p = std::min<std::uint16_t>(ping, 999);
    ping_ = p;
    countAllPing_ += p;
    ++setPingIndex_;
    bool jank = false;
    bool bigJank = false;
    pingJank_.Push(p, jank, bigJank);
    if (jank) Raise(S().countPingJank);
    if (bigJank) Raise(S().countPingBigJank);
}

// Takes the same steps as SetPing with its own sum, sample count and jank list, so neither series
// affects the other's average.
void PerfAnalyzerNetwork::SetPhysicsPing(std::uint16_t ping) {
    const auto p = std::min<std::uint16_t>(ping, 999);
    physicsPing_ = p;
    countAllPhysicsPing_ += p;
    ++setPhysicsPingIndex_;
    bool jank = false;
    bool bigJank = false;
    physicsPingJank_.Push(p, jank, bigJank);
    if (jank) Raise(S().countPingPhysicsJank);
    if (bigJank) Raise(S().countPingPhysicsBigJank);
}

void PerfAnalyzerNetwork::OnUpdate(bool isChangeFrame) {
    // Children run on each frame and before the totals are read, so bytes they add now still
    // belong to the closing period.
    for (auto& child : networkList_) child->Update(isChangeFrame);
    if (!isChangeFrame) return;
    const double begin = SteadySeconds();
    PerfAnalyzerCPU::OnBeginSample("[Perfanalyzer]Network:SenNetworkData");
    if (PerfAnalyzerHost::IsOpenUI()) {
        Message_DebugConsole::NetworkData::Send(frameInByte_.load(), frameOutByte_.load(), S().allInByte.load(),
                                                S().allOutByte.load(), ping_, physicsPing_, GetAvgPing(),
                                                GetAvgPhysicsPing());
    }
    PerfAnalyzerCPU::OnEndSample("[Perfanalyzer]Network:SenNetworkData");
    PerfAnalyzerCPU::OnBeginSample("[Perfanalyzer]Network:ChangeFrameData");
    ChangeFrameData();
    PerfAnalyzerCPU::OnEndSample("[Perfanalyzer]Network:ChangeFrameData");
    // Reset only after both the console and the frame record have read the totals.
    frameInByte_ = 0;
    frameOutByte_ = 0;
    PerfAnalyzerGUI::SetLog("NetworkMessageSerialize", 1, static_cast<float>((SteadySeconds() - begin) * 1000.0));
    const int count = messageCount_.load();
    // Logged only when the count beats the highest so far, so a steady overload does not write a
    // line each period: with counts of 5000, 4000 and 6000 above the limit, the second adds none.
    if (count > kMaxCheckMessageCount && count > maxMessageCount_) {
        PerfAnalyzerKeyEventMessage::OnSetCustomLog(runtime::Format("[Perfanalyzer] All Message Count:{0}", count));
        maxMessageCount_ = count;
    }
    // Gives the next period its full allowance of queued messages.
    messageCount_ = 0;
}

void PerfAnalyzerNetwork::ChangeFrameData() {
    auto data = NetworkFrameDataPool::Get();
    ChangeNetworkData(true, incomingData_, data.inDataList);
    ChangeNetworkData(false, outcomingData_, data.outDataList);
    data.frameInByte = frameInByte_.load();
    data.frameOutByte = frameOutByte_.load();
    data.ping = ping_;
    data.physicsPing = physicsPing_;
    // The record is moved on with its lists, so data must not be read after this.
    PerfAnalyzerFrame::SetNetworkFrameData(std::move(data));
}

void PerfAnalyzerNetwork::ChangeNetworkData(bool isIn, Table& table,
                                            std::vector<PerfAnalyzerProtoData::NetworkData>& list) {
    // Held from the copy to the clear, so a message drained meanwhile waits and goes into the next
    // period, neither lost nor counted twice.
    std::lock_guard lock(table.lock);
    const bool openUI = PerfAnalyzerHost::IsOpenUI();
    for (const auto& [sign, message] : table.entries) {
        if (openUI) {
            Message_DebugConsole::NetworkProtoData::Send(isIn, sign, message.count, message.maxByteCount,
                                                         message.totalByteCount);
        }
        list.push_back({sign, message.totalByteCount, message.maxByteCount, message.count});
    }
    table.entries.clear();
    table.index.clear();
}

}  // namespace zantrel::perfanalyzer
