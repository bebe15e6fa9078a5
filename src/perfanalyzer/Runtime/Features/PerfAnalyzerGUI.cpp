/*
 * Collects the cost that features report for their own work and renders it as a coloured text
 * table. Reports arrive through SetLog, directly or by way of the sink installed in OnInit, and
 * are summed per name; a console message switches this on or off. On a closing frame OnUpdate
 * calls GetGUIInfo, which averages, sorts and prints the entries and opens the next period, then
 * sends the text.
 */
#include "Runtime/Features/PerfAnalyzerGUI.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"

namespace zantrel::perfanalyzer {
namespace {

PerfAnalyzerGUI* g_gui = nullptr;

// steady_clock has no agreed starting point, so only the difference between two calls has a
// meaning.
double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

void PerfAnalyzerGUI::SetLog(std::string_view key, int count, float value) {
    if (g_gui) g_gui->OnSetLog(key, count, value);
}

bool PerfAnalyzerGUI::IsInit() { return g_gui != nullptr; }
PerfAnalyzerGUI* PerfAnalyzerGUI::Running() { return g_gui; }

void PerfAnalyzerGUI::OnInit() {
    g_gui = this;
    isEnabled_ = false;
    EnableUpdateGUICheck(false);
    MessageManager::AddListener(Message_DebugConsole::SelfInfoEnabled::kId,
                                MessageManager::Listener(this, &PerfAnalyzerGUI::SelfInfoEnabled));
    // The sink holds no pointer to this object: it goes through SetLog, which tests g_gui at each
    // call.
    AbsPerfAnalyzerFeature::SetSelfCostSink(
        [](const std::string& profiler, int count, double ms) { SetLog(profiler, count, static_cast<float>(ms)); });
    AbsPerfAnalyzerFeature::SetSelfCostWanted(isEnabled_);
}

void PerfAnalyzerGUI::OnClear() {
    MessageManager::RemoveListener(Message_DebugConsole::SelfInfoEnabled::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerGUI::SelfInfoEnabled));
    AbsPerfAnalyzerFeature::SetSelfCostSink({});
    AbsPerfAnalyzerFeature::SetSelfCostWanted(true);
    if (g_gui == this) g_gui = nullptr;
    stringBuilder_.clear();
}

void PerfAnalyzerGUI::OnUpdate(bool isChangeFrame) {
    if (isEnabled_ && isChangeFrame) Message_DebugConsole::SelfLog::Send(GetGUIInfo());
}

void PerfAnalyzerGUI::SelfInfoEnabled(const IAbsMessageDoc& message) {
    // The cast is unchecked and relies on this listener being registered for SelfInfoEnabled::kId
    // alone.
    isEnabled_ = static_cast<const Message_DebugConsole::SelfInfoEnabled&>(message).isEnabled;
    if (g_gui == this) AbsPerfAnalyzerFeature::SetSelfCostWanted(isEnabled_);
}

void PerfAnalyzerGUI::OnSetLog(std::string_view key, int count, float value) {
    if (!isEnabled_) return;
    guiCount_ += 1;
    const double begin = Seconds();
    auto found = std::find_if(infoData_.begin(), infoData_.end(), [&](const GUIData& d) { return d.name == key; });
    if (found == infoData_.end()) {
        infoData_.push_back(GUIData{std::string(key)});
        // push_back may have moved the entries, so the iterator is taken again.
        found = infoData_.end() - 1;
    }
    // Index 0 marks the first report since the last table, which overwrites the old sums; later
    // ones add up. Reports of 2 and 4 ms leave useValue 6 and index 2, an average of 3.
    if (found->index == 0) {
        found->useCount = count;
        found->useValue = value;
    } else {
        found->useCount += count;
        found->useValue += value;
    }
    found->index += 1;
    guiTime_ += static_cast<float>(Seconds() - begin);
}

// Not a plain getter: it resets the report counters, so an extra call would cut the period short.
std::string PerfAnalyzerGUI::GetGUIInfo() {
    const double begin = Seconds();
    for (auto& d : infoData_) {
        d.avgValue = d.index != 0 ? d.useValue / static_cast<float>(d.index) : 0.0f;
        d.index = 0;
    }
    // This reorders infoData_ itself; equal averages keep their earlier order.
    std::stable_sort(infoData_.begin(), infoData_.end(),
                     [](const GUIData& a, const GUIData& b) { return a.avgValue > b.avgValue; });
    float callTotal = 0.0f;
    float timeTotal = 0.0f;
    for (std::size_t i = 0; i < infoData_.size(); ++i) {
        const auto& d = infoData_[i];
        // Entries run from the highest average down, so the first ten show, plus further ones
        // above 0.1 ms: a 12th at 0.2 ms is printed, one at 0.05 ms only enters the totals.
        if (i < 10 || d.avgValue > 0.1f) {
            stringBuilder_ += "<color=#00ff11>[" + d.name + "]</color> ";
            stringBuilder_ += "  调用次数：<color=#00ff11>" + std::to_string(d.useCount);
            stringBuilder_ +=
                d.avgValue > 1.0f ? "</color> 平均值：<color=#FF0000>" : "</color> 平均值：<color=#00ff11>";
            stringBuilder_ += fmt::format("{}", d.avgValue) + " ms</color> \n";
        }
        callTotal += static_cast<float>(d.useCount);
        timeTotal += d.avgValue;
    }
    stringBuilder_ += timeTotal > 2.0f ? "\n总耗时：<color=#FF0000>" : "\n总耗时：<color=#00ff11>";
    stringBuilder_ += fmt::format("{}", timeTotal) + " ms</color>  总调用次数：<color=#00ff11>" +
                      fmt::format("{}", callTotal) + "</color>\n";
    stringBuilder_ += "\n[GUI 绘制] 调用次数：<color=#00ff11>" + std::to_string(guiCount_) +
                      "</color>  耗时：<color=#00ff11>" + fmt::format("{}", guiTime_ * 1000.0f) +
                      "</color>  渲染信息耗时：<color=#00ff11>" +
                      fmt::format("{}", static_cast<float>((Seconds() - begin) * 1000.0)) + " ms</color>";
    guiCount_ = 0;
    guiTime_ = 0.0f;
    std::string text = std::move(stringBuilder_);
    // A moved-from string has an unspecified value, so it is emptied before the next table is
    // built.
    stringBuilder_.clear();
    return text;
}

}  // namespace zantrel::perfanalyzer
