#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Frame/PerfAnalyzerProtoData.h"

namespace zantrel::perfanalyzer {

class IAbsMessageDoc;

// A census of the loaded assets when the game asks: per asset type the object count, their
// total bytes and the largest objects above 30000 bytes (20 kept, 30 at the high profiler
// level), one type per step with steps at least 0.5 s apart. Each finished census is stamped
// with the period it was asked in; the report keeps all of its censuses and the largest count
// and memory (KB) seen per type. After the console's close request ("1_21") no census starts
// for the rest of the run. Main thread.
class PerfAnalyzerResourceCategory final : public AbsPerfAnalyzerFeature {
public:
    enum class CheckType {
        Texture = 0,
        Mesh = 1,
        Material = 2,
        Shader = 3,
        AnimationClip = 4,
        AudioClip = 5,
        Font = 6,
        TextAsset = 7
    };

    using ResourceCategory = PerfAnalyzerProtoData::ResourceCategory;
    using ResourceCategoryAsset = PerfAnalyzerProtoData::ResourceCategoryAsset;
    using ResourceCategoryAssetData = PerfAnalyzerProtoData::ResourceCategoryAssetData;
    using ResourceCategoryData = PerfAnalyzerProtoData::ResourceCategoryData;
    using ResourceCategoryAssetListData = PerfAnalyzerProtoData::ResourceCategoryAssetListData;

    static constexpr std::int64_t kListedAbove = 30000;  // bytes
    static constexpr double kStepSeconds = 0.5;
    static constexpr int kLowSaveNum = 20;
    static constexpr int kHighSaveNum = 30;

    static bool IsInit();
    static void OnStartResourceAssetsCheck();
    static std::vector<ResourceCategoryData> DataResourcesList();
    static std::vector<ResourceCategoryAssetListData> AssetsResourcesList();

    // The report's maxima: counts in objects, memory in KB. None for text assets.
    static std::int32_t textureCount();
    static std::int32_t textureMemory();
    static std::int32_t meshCount();
    static std::int32_t meshMemory();
    static std::int32_t materialCount();
    static std::int32_t materialMemory();
    static std::int32_t shaderCount();
    static std::int32_t shaderMemory();
    static std::int32_t animationClipCount();
    static std::int32_t animationClipMemory();
    static std::int32_t audioClipCount();
    static std::int32_t audioClipMemory();
    static std::int32_t fontCount();
    static std::int32_t fontMemory();

    static const char* to_string(CheckType type);

    // Puts item before the first entry of a smaller size (at the end when none): descending,
    // equal sizes in arrival order.
    static void InsertInSize(std::vector<ResourceCategoryAsset>& list, ResourceCategoryAsset item);

    void StartResourceAssetsCheck();
    bool isStartCheckAsset() const { return isStartCheckAsset_; }
    const std::vector<CheckType>& checkList() const { return checkList_; }
    int AssetSaveNum() const { return assetSaveNum_; }

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    struct Room {
        std::array<std::size_t, 8> perType{};
    };

    void Step(CheckType type);
    void Complete();
    void FreshAssets();
    // (total bytes, count) of the type's loaded objects; its large ones go to `assets`.
    std::pair<std::int64_t, std::int32_t> CollectResFrameDatas(CheckType type,
                                                               std::vector<ResourceCategoryAsset>& assets,
                                                               std::size_t room);
    void AddHighLevel();
    void ClearHighLevel();
    void OnProfilerLevel(int level);
    void OnLevelChange(const IAbsMessageDoc& message);
    void OnCloseUI(const IAbsMessageDoc& message);

    std::vector<CheckType> checkList_;
    std::vector<ResourceCategoryData> dataResourcesList_;
    std::vector<ResourceCategoryAssetListData> assetsResourcesList_;
    ResourceCategoryData nowData_;
    ResourceCategoryAssetListData nowAssets_;
    Room room_;  // how many large assets each list of nowAssets_ keeps
    int resIndex_ = 0;
    int assetSaveNum_ = kLowSaveNum;
    std::size_t defaultCheckLen_ = 0;
    bool isStartCheckAsset_ = false;
    double limitTime_ = 0.0;
    bool isCloseUI_ = false;
};

}  // namespace zantrel::perfanalyzer
