/*
 * Spreads a scan of the loaded assets over several updates, one type a step, and gathers totals
 * and the biggest objects. A start request sets a flag; OnUpdate then runs Step for the entry of
 * checkList_ at resIndex_, and Complete puts the working pair nowData_ and nowAssets_ into the
 * result lists. The static calls reach the instance through one shared record, S(), which OnInit
 * fills, so before that the list getters give empty lists and a start request does nothing. The
 * maxima live in that record, not in the instance.
 */
#include "Runtime/Features/PerfAnalyzerResourceCategory.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "Content/LoadedAssets.h"
#include "Format.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Time.h"

namespace zantrel::perfanalyzer {
namespace {

using Self = PerfAnalyzerResourceCategory;
using CheckType = Self::CheckType;

struct Maxima {
    std::int32_t count = 0;
    std::int32_t memory = 0;  // KB
};

// running does not own the instance: OnInit stores this and OnClear takes it back. maxima has
// indexes 0 to 6, so TextAsset, whose enum value is 7, must not be used as an index here.
struct Statics {
    PerfAnalyzerResourceCategory* running = nullptr;
    bool isInit = false;
    std::array<Maxima, 7> maxima{};  // per type up to Font
};

Statics& S() {
    static Statics statics;
    return statics;
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

engine::LoadedAssetType EngineType(CheckType type) {
    switch (type) {
        case CheckType::Texture:
            return engine::LoadedAssetType::Texture;
        case CheckType::Mesh:
            return engine::LoadedAssetType::Mesh;
        case CheckType::Material:
            return engine::LoadedAssetType::Material;
        case CheckType::Shader:
            return engine::LoadedAssetType::Shader;
        case CheckType::AnimationClip:
            return engine::LoadedAssetType::AnimationClip;
        case CheckType::AudioClip:
            return engine::LoadedAssetType::AudioClip;
        case CheckType::Font:
            return engine::LoadedAssetType::Font;
        case CheckType::TextAsset:
            return engine::LoadedAssetType::TextAsset;
    }
    return engine::LoadedAssetType::Texture;
}

// Lets one piece of code serve records that share member names. Field can't be deduced from the
// arguments, so callers name both template arguments. A CheckType without a case here would share
// the texture member.
template <class Record, class Field>
Field& Of(Record& record, CheckType type) {
    switch (type) {
        case CheckType::Texture:
            return record.texture;
        case CheckType::Mesh:
            return record.mesh;
        case CheckType::Material:
            return record.material;
        case CheckType::Shader:
            return record.shader;
        case CheckType::AnimationClip:
            return record.animation;
        case CheckType::AudioClip:
            return record.audio;
        case CheckType::Font:
            return record.font;
        case CheckType::TextAsset:
            return record.textAsset;
    }
    return record.texture;
}

using Msg = Message_DebugConsole;

}  // namespace

bool Self::IsInit() { return S().isInit; }

void Self::OnStartResourceAssetsCheck() {
    if (S().isInit && S().running) S().running->StartResourceAssetsCheck();
}

std::vector<Self::ResourceCategoryData> Self::DataResourcesList() {
    return S().isInit && S().running ? S().running->dataResourcesList_ : std::vector<ResourceCategoryData>{};
}
std::vector<Self::ResourceCategoryAssetListData> Self::AssetsResourcesList() {
    return S().isInit && S().running ? S().running->assetsResourcesList_ : std::vector<ResourceCategoryAssetListData>{};
}

// The getters index maxima by the enum's numeric value, 0 for Texture up to 6 for Font; reordering
// CheckType would make them report the wrong type.
std::int32_t Self::textureCount() { return S().maxima[0].count; }
std::int32_t Self::textureMemory() { return S().maxima[0].memory; }
std::int32_t Self::meshCount() { return S().maxima[1].count; }
std::int32_t Self::meshMemory() { return S().maxima[1].memory; }
std::int32_t Self::materialCount() { return S().maxima[2].count; }
std::int32_t Self::materialMemory() { return S().maxima[2].memory; }
std::int32_t Self::shaderCount() { return S().maxima[3].count; }
std::int32_t Self::shaderMemory() { return S().maxima[3].memory; }
std::int32_t Self::animationClipCount() { return S().maxima[4].count; }
std::int32_t Self::animationClipMemory() { return S().maxima[4].memory; }
std::int32_t Self::audioClipCount() { return S().maxima[5].count; }
std::int32_t Self::audioClipMemory() { return S().maxima[5].memory; }
std::int32_t Self::fontCount() { return S().maxima[6].count; }
std::int32_t Self::fontMemory() { return S().maxima[6].memory; }

const char* Self::to_string(CheckType type) {
    switch (type) {
        case CheckType::Texture:
            return "Texture";
        case CheckType::Mesh:
            return "Mesh";
        case CheckType::Material:
            return "Material";
        case CheckType::Shader:
            return "Shader";
        case CheckType::AnimationClip:
            return "AnimationClip";
        case CheckType::AudioClip:
            return "AudioClip";
        case CheckType::Font:
            return "Font";
        case CheckType::TextAsset:
            return "TextAsset";
    }
    return "";
}

// The search needs a list already in descending order. With sizes 90000, 50000 and 40000, a new
// 50000 stops at 40000 and lands at index 2, behind the older equal one.
void Self::InsertInSize(std::vector<ResourceCategoryAsset>& list, ResourceCategoryAsset item) {
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const ResourceCategoryAsset& e) { return e.size < item.size; });
    list.insert(at, std::move(item));
}

void Self::OnInit() {
    S().running = this;
    S().isInit = true;
    checkList_ = {CheckType::Texture,       CheckType::Mesh,      CheckType::Material, CheckType::Shader,
                  CheckType::AnimationClip, CheckType::AudioClip, CheckType::Font};
    // This length tells the levels apart later: seven entries mean low, eight mean high. It must
    // be set before a level reaches OnProfilerLevel.
    defaultCheckLen_ = checkList_.size();
    dataResourcesList_.clear();
    dataResourcesList_.reserve(5);
    assetsResourcesList_.clear();
    assetsResourcesList_.reserve(5);
    resIndex_ = 0;
    FreshAssets();
    MessageManager::AddListener(Msg::ProfilerLevelChange::kId, MessageManager::Listener(this, &Self::OnLevelChange));
    MessageManager::AddListener(Msg::ClosePerfanalyzerUI::kId, MessageManager::Listener(this, &Self::OnCloseUI));
    Msg::GetProfilerLevel::Send([this](int level) {
        // If the reply comes after OnClear or after another instance has taken over, it is
        // dropped.
        if (S().running == this) OnProfilerLevel(level);
    });
}

void Self::OnReStart() {
    dataResourcesList_.clear();
    assetsResourcesList_.clear();
    resIndex_ = 0;
    S().maxima = {};
    // A census under way starts again from its first type with fresh lists (the period it was
    // asked in stays), so that no asset is listed twice.
    if (isStartCheckAsset_) {
        const auto frameId = nowAssets_.frameId;
        FreshAssets();
        nowAssets_.frameId = frameId;
    }
}

void Self::OnClear() {
    OnReStart();
    MessageManager::RemoveListener(Msg::ProfilerLevelChange::kId, MessageManager::Listener(this, &Self::OnLevelChange));
    MessageManager::RemoveListener(Msg::ClosePerfanalyzerUI::kId, MessageManager::Listener(this, &Self::OnCloseUI));
    isStartCheckAsset_ = false;
    if (S().running == this) S().running = nullptr;
    S().isInit = false;
}

// Gives each of the eight types a list limit, text assets included even at the low level, so the
// level can rise in mid-census. room_ holds assetSaveNum_ as it is now: if that goes from 20 to 30
// later, the lists keep 20 until the next call.
void Self::FreshAssets() {
    nowAssets_ = ResourceCategoryAssetListData{};
    for (int t = 0; t < 8; ++t) {
        auto& list =
            Of<ResourceCategoryAssetListData, ResourceCategoryAssetData>(nowAssets_, static_cast<CheckType>(t)).assets;
        list.reserve(static_cast<std::size_t>(assetSaveNum_));
        room_.perType[static_cast<std::size_t>(t)] = static_cast<std::size_t>(assetSaveNum_);
    }
}

// A request during a census is ignored, not queued. The stamp is taken here because the steps run
// in later updates, when the frame index may have moved on. isCloseUI_ is checked only here, so a
// census under way still runs to its end after a close request.
void Self::StartResourceAssetsCheck() {
    if (isStartCheckAsset_ || isCloseUI_) return;
    isStartCheckAsset_ = true;
    nowData_.frameId = PerfAnalyzer::FrameIndex();
    nowAssets_.frameId = PerfAnalyzer::FrameIndex();
}

void Self::OnUpdate(bool) {
    // limitTime_ is set after a step's work, so the pause excludes the scan itself: a step from
    // 10.0 to 10.2 s allows the next at 10.7 s. Seven types thus take at least 3 s, from six
    // pauses.
    if (!isStartCheckAsset_ || Now() - limitTime_ < kStepSeconds) return;
    if (static_cast<std::size_t>(resIndex_) >= checkList_.size()) {
        // The level dropped before the census reached its last type.
        limitTime_ = Now();
        Complete();
        return;
    }
    const CheckType type = checkList_[static_cast<std::size_t>(resIndex_)];
    const std::string sample = std::string("Perfanalyzer.UpdateAssetsRes<") + to_string(type) + ">";
    PerfAnalyzerAgent::BeginSample(sample);
    Step(type);
    PerfAnalyzerAgent::EndSample(sample);
}

void Self::Step(CheckType type) {
    auto& assets = Of<ResourceCategoryAssetListData, ResourceCategoryAssetData>(nowAssets_, type);
    const auto [total, count] =
        CollectResFrameDatas(type, assets.assets, room_.perType[static_cast<std::size_t>(type)]);
    Of<ResourceCategoryData, ResourceCategory>(nowData_, type) = ResourceCategory{total, count};
    // The number of loaded objects, not of listed ones: 500 textures with 3 large ones give a
    // count of 500 and three entries.
    assets.count = count;
    if (type != CheckType::TextAsset) {
        Maxima& max = S().maxima[static_cast<std::size_t>(type)];
        max.count = std::max(max.count, count);
        // Whole kilobytes, rounded down: 1500000 bytes become 1464. The cap is applied in 64 bits
        // before the cast, so a huge total ends at INT32_MAX instead of wrapping.
        const std::int64_t kb = total / 1024;
        max.memory =
            std::max<std::int32_t>(max.memory, static_cast<std::int32_t>(std::min<std::int64_t>(kb, INT32_MAX)));
    }
    limitTime_ = Now();
    resIndex_ += 1;
    if (static_cast<std::size_t>(resIndex_) < checkList_.size()) return;
    Complete();
}

// Both working records are renewed after being stored, so the next census starts with empty lists.
// FreshAssets also takes over a list limit that changed during this census.
void Self::Complete() {
    dataResourcesList_.push_back(nowData_);
    assetsResourcesList_.push_back(std::move(nowAssets_));
    nowData_ = ResourceCategoryData{};
    FreshAssets();
    isStartCheckAsset_ = false;
    resIndex_ = 0;
}

std::pair<std::int64_t, std::int32_t> Self::CollectResFrameDatas(CheckType type,
                                                                 std::vector<ResourceCategoryAsset>& assets,
                                                                 std::size_t room) {
    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t total = 0;
    const auto objects = engine::LoadedAssets::FindObjectsOfType(EngineType(type));
    for (const auto& object : objects) {
        total += object.size;
        // The size is already in the total; an object of exactly 30000 bytes is counted but not
        // listed.
        if (object.size <= kListedAbove) continue;
        if (assets.size() < room) {
            InsertInSize(assets, {object.instanceId, object.name, object.size});
        } else if (!assets.empty() && assets.back().size < object.size) {
            // The list is full and its last entry is the smallest, so that one makes way. An equal
            // size doesn't displace it: with 40000 last, another 40000 is passed over and 40001
            // gets in.
            assets.pop_back();
            InsertInSize(assets, {object.instanceId, object.name, object.size});
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (ms > 10.0) {
        PerfAnalyzerAgent::SetLog(runtime::Format("资源详情类型 {0} 耗时 {1} ms",
                                                  std::string(engine::LoadedAssets::TypeName(EngineType(type))),
                                                  static_cast<float>(ms)));
    }
    return {total, static_cast<std::int32_t>(std::min<std::size_t>(objects.size(), INT32_MAX))};
}

// Acts only on the base length, so repeated high levels can't add TextAsset twice. Added during a
// census, it is scanned as that census's eighth type.
void Self::AddHighLevel() {
    if (checkList_.size() != defaultCheckLen_) return;
    checkList_.push_back(CheckType::TextAsset);
    assetSaveNum_ = kHighSaveNum;
}

// Cuts the list back to the first seven types. If the census stood at index 7, nothing is left to
// scan, and the next OnUpdate past the pause closes it.
void Self::ClearHighLevel() {
    if (checkList_.size() <= defaultCheckLen_) return;
    checkList_.resize(defaultCheckLen_);
    assetSaveNum_ = kLowSaveNum;
}

// Any non-zero level counts as high, negative ones included.
void Self::OnProfilerLevel(int level) {
    if (level != 0) {
        AddHighLevel();
    } else {
        ClearHighLevel();
    }
}

void Self::OnLevelChange(const IAbsMessageDoc& message) {
    OnProfilerLevel(static_cast<const Msg::ProfilerLevelChange&>(message).level);
}

void Self::OnCloseUI(const IAbsMessageDoc&) { isCloseUI_ = true; }

}  // namespace zantrel::perfanalyzer
