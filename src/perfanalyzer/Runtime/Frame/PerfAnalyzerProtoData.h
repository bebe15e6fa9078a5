#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zantrel::perfanalyzer {

// The records the analyzer writes into its reports. Values are stored in the units of the
// report: times in ms, memory in MB, frame rate x100, vertices and triangles in thousands.
// A record owns its lists; records travel between the main thread and the logic thread by
// move, and their lists keep their storage through the pools.
struct PerfAnalyzerProtoData {
    enum class SamplerType : std::uint8_t { Begin = 0, End = 1 };

    // One BeginSample or EndSample call.
    struct Sampler {
        SamplerType type = SamplerType::Begin;
        std::string key;
        float time = 0.0f;  // realtime seconds
    };

    // The sample calls of one period, carried with its record to the logic thread. Pre-filled:
    // only the first `count` events are valid.
    struct SamplerEvents {
        std::vector<Sampler> events;
        int count = 0;
    };

    struct SamplerFrameData {
        std::string key;
        std::int32_t count = 0;
        std::uint16_t maxTime = 0;
        std::uint16_t maxFrameTime = 0;
        std::uint16_t totalFrameTime = 0;
    };

    struct CpuFrameData {
        std::uint16_t fps = 0;
        std::uint16_t appCpuUsage = 0;
        std::uint16_t totalAppCpuUsage = 0;
        bool isJank = false;
        bool isBigJank = false;
        bool isDropFps = false;
        bool isLowFps = false;
        std::vector<SamplerFrameData> samplerFrameList;
        SamplerEvents samplerEvents;  // not written: the period's sample calls
    };

    struct CustomFrameData {
        std::string name;
        std::uint16_t value = 0;
    };

    struct GCFrameData {
        std::uint8_t gcCount = 0;
        std::uint16_t gcTime = 0;
        std::uint16_t gcHeapAlloc = 0;
    };

    struct BatteryLevelFrameData {
        std::uint16_t batteryLevel = 0;
        std::uint16_t cpuTemperature = 0;
        std::uint16_t batteryTemperature = 0;
    };

    struct MemoryFrameData {
        std::int32_t managedHeapSize = 0;
        std::int32_t managedUsedSize = 0;
        std::int32_t totalAllocatedMemory = 0;
        std::int32_t totalReservedMemory = 0;
        std::int32_t frameDeviceMemory = 0;
        std::int32_t graphicsMemory = 0;
        std::int32_t javaHeap = 0;
        std::int32_t nativeHeap = 0;
        std::int32_t luaMemory = 0;
        std::int32_t webTotalMemor = 0;
        std::int32_t webDynamicMemory = 0;
    };

    struct NetworkData {
        std::string name;
        std::int32_t totalByteCount = 0;
        std::int32_t maxByteCount = 0;
        std::uint16_t count = 0;
    };

    struct NetworkFrameData {
        std::int32_t frameInByte = 0;
        std::int32_t frameOutByte = 0;
        std::uint16_t ping = 0;
        std::uint16_t physicsPing = 0;
        std::vector<NetworkData> inDataList;
        std::vector<NetworkData> outDataList;
    };

    struct GfxFrameData {
        std::uint16_t drawCall = 0;
        std::uint16_t batches = 0;
        std::int32_t vertices = 0;
        std::int32_t triangles = 0;
        std::uint16_t setPassCall = 0;
    };

    // Longest last-frame time of each engine marker in the period, ms, in written order.
    struct ModelData {
        static constexpr std::size_t kCount = 32;
        bool isEnabled = false;
        std::array<std::uint16_t, kCount> times{};
        // The field names, in written order, grouped script, render, physics, animation,
        // particle, ui, gc, loading, other.
        static const std::array<const char*, kCount>& FieldNames();
        // Index of a field name, -1 for none.
        static int IndexOf(const std::string& fieldName);
    };

    struct FrameData {
        std::uint16_t frameId = 0;
        float frameUseTime = 0.0f;  // s
        float frameTime = 0.0f;     // s
        CpuFrameData cpuFrameData;
        std::vector<CustomFrameData> customFrameData;
        GCFrameData gcFrameData;
        BatteryLevelFrameData batteryLevel;
        MemoryFrameData memoryFrameData;
        NetworkFrameData networkFrameData;
        GfxFrameData gfxFrameData;
        ModelData modelData;
    };

    // One screenshot of the report: the period its capture began in and its uploaded name.
    struct ScreenShotData {
        std::uint16_t frameId = 0;
        std::string shotPhotoName;
        bool operator==(const ScreenShotData&) const = default;
    };

    struct Float3 {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        bool operator==(const Float3&) const = default;
    };

    // One period of the player's track: time, last position and rotation, speed (units/s).
    struct AreaPointRotaData {
        std::uint16_t frameId = 0;
        float frameTime = 0.0f;  // s
        Float3 point;
        Float3 rota;
        std::uint16_t speed = 0;
    };

    // Loaded assets of one type: total bytes and object count.
    struct ResourceCategory {
        std::int64_t size = 0;
        std::int32_t count = 0;
        bool operator==(const ResourceCategory&) const = default;
    };
    struct ResourceCategoryAsset {
        std::int32_t id = 0;
        std::string name;
        std::int64_t size = 0;
        bool operator==(const ResourceCategoryAsset&) const = default;
    };
    // A type's object count and its largest objects, largest first.
    struct ResourceCategoryAssetData {
        std::int32_t count = 0;
        std::vector<ResourceCategoryAsset> assets;
    };
    // One census: the period it was asked in and the figures per type.
    struct ResourceCategoryData {
        std::uint16_t frameId = 0;
        ResourceCategory texture, mesh, material, shader, animation, audio, font, textAsset;
    };
    struct ResourceCategoryAssetListData {
        std::uint16_t frameId = 0;
        ResourceCategoryAssetData texture, mesh, material, shader, animation, audio, font, textAsset;
    };
};

using FrameData = PerfAnalyzerProtoData::FrameData;

}  // namespace zantrel::perfanalyzer
