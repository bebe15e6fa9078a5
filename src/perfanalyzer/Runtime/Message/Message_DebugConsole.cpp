#include "Runtime/Message/Message_DebugConsole.h"

#include <utility>

namespace zantrel::perfanalyzer {

Message_DebugConsole::FpsData Message_DebugConsole::FpsData::DocData;
void Message_DebugConsole::FpsData::Send(int frameIndex, float fps, float avgFps, std::uint16_t timeJankCount,
                                         std::uint16_t timeBigJankCount, int timeLagCount, bool isError) {
    FpsData record;
    record.frameIndex = frameIndex;
    record.fps = fps;
    record.avgFps = avgFps;
    record.timeJankCount = timeJankCount;
    record.timeBigJankCount = timeBigJankCount;
    record.timeLagCount = timeLagCount;
    record.isError = isError;
    Publish(std::move(record));
}

Message_DebugConsole::SelfLog Message_DebugConsole::SelfLog::DocData;
void Message_DebugConsole::SelfLog::Send(std::string info) {
    SelfLog record;
    record.info = std::move(info);
    Publish(std::move(record));
}

Message_DebugConsole::SelfInfoEnabled Message_DebugConsole::SelfInfoEnabled::DocData;
void Message_DebugConsole::SelfInfoEnabled::Send(bool isEnabled) {
    SelfInfoEnabled record;
    record.isEnabled = isEnabled;
    Publish(std::move(record));
}

Message_DebugConsole::SaveReport Message_DebugConsole::SaveReport::DocData;
void Message_DebugConsole::SaveReport::Send() {
    SaveReport record;
    Publish(std::move(record));
}

Message_DebugConsole::ClosePerfanalyzer Message_DebugConsole::ClosePerfanalyzer::DocData;
void Message_DebugConsole::ClosePerfanalyzer::Send() {
    ClosePerfanalyzer record;
    Publish(std::move(record));
}

Message_DebugConsole::KeyEventData Message_DebugConsole::KeyEventData::DocData;
void Message_DebugConsole::KeyEventData::Send(std::string state, std::string title, std::string info) {
    KeyEventData record;
    record.state = std::move(state);
    record.title = std::move(title);
    record.info = std::move(info);
    Publish(std::move(record));
}

Message_DebugConsole::HeapAllocData Message_DebugConsole::HeapAllocData::DocData;
void Message_DebugConsole::HeapAllocData::Send(float heapAlloc) {
    HeapAllocData record;
    record.heapAlloc = heapAlloc;
    Publish(std::move(record));
}

Message_DebugConsole::NetworkData Message_DebugConsole::NetworkData::DocData;
void Message_DebugConsole::NetworkData::Send(int inByte, int outByte, int allInByte, int allOutByte, int ping,
                                             int physicsPing, int avgPing, int avgPhysicsPing) {
    NetworkData record;
    record.inByte = inByte;
    record.outByte = outByte;
    record.allInByte = allInByte;
    record.allOutByte = allOutByte;
    record.ping = ping;
    record.physicsPing = physicsPing;
    record.avgPing = avgPing;
    record.avgPhysicsPing = avgPhysicsPing;
    Publish(std::move(record));
}

Message_DebugConsole::SaveReportState Message_DebugConsole::SaveReportState::DocData;
void Message_DebugConsole::SaveReportState::Send(std::string state) {
    SaveReportState record;
    record.state = std::move(state);
    Publish(std::move(record));
}

Message_DebugConsole::FpsCustomBtn Message_DebugConsole::FpsCustomBtn::DocData;
void Message_DebugConsole::FpsCustomBtn::Send(std::string name, std::function<void(int)> callBack) {
    FpsCustomBtn record;
    record.name = std::move(name);
    record.callBack = std::move(callBack);
    Publish(std::move(record));
}

Message_DebugConsole::FpsCustomBtn Message_DebugConsole::DebugConsoleStart::DocData;
void Message_DebugConsole::DebugConsoleStart::Send() {
    if (!engine::MainThread::IsMainThread()) {
        engine::MainThread::Post([] { Send(); });
        return;
    }
    const FpsCustomBtn copy = DocData;
    MessageManager::Send(kId, copy);
}

Message_DebugConsole::ChangeFpsCustomBtnName Message_DebugConsole::ChangeFpsCustomBtnName::DocData;
void Message_DebugConsole::ChangeFpsCustomBtnName::Send(int btnId, std::string name) {
    ChangeFpsCustomBtnName record;
    record.btnId = btnId;
    record.name = std::move(name);
    Publish(std::move(record));
}

Message_DebugConsole::DebugErrorLog Message_DebugConsole::DebugErrorLog::DocData;
void Message_DebugConsole::DebugErrorLog::Send(int value) {
    DebugErrorLog record;
    record.value = value;
    Publish(std::move(record));
}

Message_DebugConsole::NetworkProtoData Message_DebugConsole::NetworkProtoData::DocData;
void Message_DebugConsole::NetworkProtoData::Send(bool isIn, std::string sign, std::uint16_t count, int maxByteCount,
                                                  int totalByteCount) {
    NetworkProtoData record;
    record.isIn = isIn;
    record.sign = std::move(sign);
    record.count = count;
    record.maxByteCount = maxByteCount;
    record.totalByteCount = totalByteCount;
    Publish(std::move(record));
}

Message_DebugConsole::CheckSaveUID Message_DebugConsole::CheckSaveUID::DocData;
void Message_DebugConsole::CheckSaveUID::Send(std::function<void(const std::string&)> callBack) {
    CheckSaveUID record;
    record.callBack = std::move(callBack);
    Publish(std::move(record));
}

Message_DebugConsole::SetTag Message_DebugConsole::SetTag::DocData;
void Message_DebugConsole::SetTag::Send(std::string tag) {
    SetTag record;
    record.tag = std::move(tag);
    Publish(std::move(record));
}

Message_DebugConsole::GCData Message_DebugConsole::GCData::DocData;
void Message_DebugConsole::GCData::Send(int gcCount) {
    GCData record;
    record.gcCount = gcCount;
    Publish(std::move(record));
}

Message_DebugConsole::ClearReport Message_DebugConsole::ClearReport::DocData;
void Message_DebugConsole::ClearReport::Send() {
    ClearReport record;
    Publish(std::move(record));
}

Message_DebugConsole::GetProtoVersion Message_DebugConsole::GetProtoVersion::DocData;
void Message_DebugConsole::GetProtoVersion::Send(std::function<void(const std::string&)> callBack) {
    GetProtoVersion record;
    record.callBack = std::move(callBack);
    Publish(std::move(record));
}

Message_DebugConsole::ClosePerfanalyzerUI Message_DebugConsole::ClosePerfanalyzerUI::DocData;
void Message_DebugConsole::ClosePerfanalyzerUI::Send() {
    ClosePerfanalyzerUI record;
    Publish(std::move(record));
}

Message_DebugConsole::StartLiveLink Message_DebugConsole::StartLiveLink::DocData;
void Message_DebugConsole::StartLiveLink::Send() {
    StartLiveLink record;
    Publish(std::move(record));
}

Message_DebugConsole::OpenPerfanalyzerUI Message_DebugConsole::OpenPerfanalyzerUI::DocData;
void Message_DebugConsole::OpenPerfanalyzerUI::Send() {
    OpenPerfanalyzerUI record;
    Publish(std::move(record));
}

Message_DebugConsole::UpReportState Message_DebugConsole::UpReportState::DocData;
void Message_DebugConsole::UpReportState::Send(bool isSuccess) {
    UpReportState record;
    record.isSuccess = isSuccess;
    Publish(std::move(record));
}

Message_DebugConsole::GetProfilerLevel Message_DebugConsole::GetProfilerLevel::DocData;
void Message_DebugConsole::GetProfilerLevel::Send(std::function<void(int)> callBack) {
    GetProfilerLevel record;
    record.callBack = std::move(callBack);
    Publish(std::move(record));
}

Message_DebugConsole::SetProfilerLevel Message_DebugConsole::SetProfilerLevel::DocData;
void Message_DebugConsole::SetProfilerLevel::Send(int level) {
    SetProfilerLevel record;
    record.level = level;
    Publish(std::move(record));
}

Message_DebugConsole::FpsJank Message_DebugConsole::FpsJank::DocData;
void Message_DebugConsole::FpsJank::Send() {
    FpsJank record;
    Publish(std::move(record));
}

Message_DebugConsole::FpsBigJank Message_DebugConsole::FpsBigJank::DocData;
void Message_DebugConsole::FpsBigJank::Send() {
    FpsBigJank record;
    Publish(std::move(record));
}

Message_DebugConsole::FpsStutter Message_DebugConsole::FpsStutter::DocData;
void Message_DebugConsole::FpsStutter::Send(float stutterTime) {
    FpsStutter record;
    record.stutterTime = stutterTime;
    Publish(std::move(record));
}

Message_DebugConsole::ProfilerLevelChange Message_DebugConsole::ProfilerLevelChange::DocData;
void Message_DebugConsole::ProfilerLevelChange::Send(int level) {
    ProfilerLevelChange record;
    record.level = level;
    Publish(std::move(record));
}

Message_DebugConsole::SetPlayerId Message_DebugConsole::SetPlayerId::DocData;
void Message_DebugConsole::SetPlayerId::Send(std::string playerId) {
    SetPlayerId record;
    record.playerId = std::move(playerId);
    Publish(std::move(record));
}

Message_DebugConsole::SaveReportStateList Message_DebugConsole::SaveReportStateList::DocData;
void Message_DebugConsole::SaveReportStateList::Send(std::vector<std::string> states) {
    SaveReportStateList record;
    record.states = std::move(states);
    Publish(std::move(record));
}

Message_DebugConsole::ShotScene Message_DebugConsole::ShotScene::DocData;
void Message_DebugConsole::ShotScene::Send() {
    ShotScene record;
    Publish(std::move(record));
}

}  // namespace zantrel::perfanalyzer
