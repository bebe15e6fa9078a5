/*
 * Holds the labels attached to a report. The static calls forward to the instance registered by
 * OnInit; before that and after OnClear, setters do nothing and getters return empty lists. Text
 * and integer labels go through the same template into separate lists, so one key may stand in
 * both.
 */
#include "Runtime/Features/PerfAnalyzerCustomLabel.h"

#include <utility>

#include "Debug.h"
#include "Format.h"

namespace zantrel::perfanalyzer {
namespace {

PerfAnalyzerCustomLabel* g_customQuery = nullptr;
bool g_labelInit = false;

template <class List, class Value>
void SetLabel(List& list, const std::string& key, Value value) {
    if (list.size() >= PerfAnalyzerCustomLabel::kCapacity) {
        engine::Debug::LogError(
            runtime::Format("自定义查询设置数量超过上限 {0} Key: {1}", PerfAnalyzerCustomLabel::kCapacity, key));
        return;
    }
    // Below the limit, a linear search looks for the key: a known one gets its new value in place
    // and keeps its position, a new one goes to the end.
    for (auto& entry : list) {
        if (entry.key == key) {
            entry.value = std::move(value);
            return;
        }
    }
    list.push_back({key, std::move(value)});
}

}  // namespace

bool PerfAnalyzerCustomLabel::IsInit() { return g_labelInit; }

void PerfAnalyzerCustomLabel::SetCustomLabel(const std::string& key, const std::string& value) {
    if (g_labelInit && g_customQuery) g_customQuery->OnSetCustomLabel(key, value);
}
void PerfAnalyzerCustomLabel::SetCustomLabel(const std::string& key, std::int32_t value) {
    if (g_labelInit && g_customQuery) g_customQuery->OnSetCustomLabel(key, value);
}
std::vector<PerfAnalyzerCustomLabel::LabelStringData> PerfAnalyzerCustomLabel::GetLabelStringList() {
    return g_labelInit && g_customQuery ? g_customQuery->labelStringList_ : std::vector<LabelStringData>{};
}
std::vector<PerfAnalyzerCustomLabel::LabelIntData> PerfAnalyzerCustomLabel::GetLabelIntList() {
    return g_labelInit && g_customQuery ? g_customQuery->labelIntList_ : std::vector<LabelIntData>{};
}

void PerfAnalyzerCustomLabel::OnSetCustomLabel(const std::string& key, const std::string& value) {
    SetLabel(labelStringList_, key, value);
}
void PerfAnalyzerCustomLabel::OnSetCustomLabel(const std::string& key, std::int32_t value) {
    SetLabel(labelIntList_, key, value);
}

void PerfAnalyzerCustomLabel::OnInit() {
    // SetLabel adds nothing beyond kCapacity entries, so the room reserved here is not outgrown
    // and push_back does not reallocate.
    labelStringList_.reserve(kCapacity);
    labelIntList_.reserve(kCapacity);
    g_customQuery = this;
    g_labelInit = true;
}
void PerfAnalyzerCustomLabel::OnReStart() {
    labelStringList_.clear();
    labelIntList_.clear();
}
void PerfAnalyzerCustomLabel::OnClear() {
    OnReStart();
    g_customQuery = nullptr;
    g_labelInit = false;
}

}  // namespace zantrel::perfanalyzer
