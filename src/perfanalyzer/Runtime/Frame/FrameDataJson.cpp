/*
 * Turns one frame record into a nested JSON object without changing the record. The
 * variable-length parts (sample lines, custom values, marker groups) are built first as separate
 * values, then moved into the final object together with the plain figures. The one piece of
 * shared state is a constant table that cuts the flat list of marker times into named groups.
 */
#include "Runtime/Frame/FrameDataJson.h"

#include <array>
#include <utility>

namespace zantrel::perfanalyzer {

runtime::Json FrameDataJson::ToJson(const FrameData& r) {
    using Json = runtime::Json;
    const auto& cpu = r.cpuFrameData;
    // Created as an array, so a record without sample lines still gives an empty list of the same
    // JSON type.
    Json samplers = Json::array();
    for (const auto& line : cpu.samplerFrameList) {
        // The key is stored as a value, not used as a member name, so the order of the lines and
        // any repeated keys survive. The raw samplerEvents are not written; their lines have to be
        // in samplerFrameList before this call.
        samplers.push_back({{"key", line.key},
                            {"count", line.count},
                            {"maxTime", line.maxTime},
                            {"maxFrameTime", line.maxFrameTime},
                            {"totalFrameTime", line.totalFrameTime}});
    }
    Json custom = Json::array();
    for (const auto& c : r.customFrameData) custom.push_back({{"name", c.name}, {"value", c.value}});
    // Shared by the two directions, so incoming and outgoing lines keep the same shape.
    const auto lines = [](const std::vector<PerfAnalyzerProtoData::NetworkData>& list) {
        Json out = Json::array();
        for (const auto& n : list) {
            out.push_back({{"name", n.name},
                           {"totalByteCount", n.totalByteCount},
                           {"maxByteCount", n.maxByteCount},
                           {"count", n.count}});
        }
        return out;
    };
    const auto& m = r.memoryFrameData;
    const auto& net = r.networkFrameData;
    const auto& gfx = r.gfxFrameData;

    // Order and counts must follow FieldNames() and the times array, as nothing here checks them.
    // The counts add up to 32: script takes fields 0 to 3, render 4 to 9, physics 10 to 14, and so
    // on up to other with 29 to 31. A marker added to the record needs its group's count raised
    // here, or the fields after it move into the wrong groups.
    static const std::array<std::pair<const char*, int>, 9> groups = {{{"script", 4},
                                                                       {"render", 6},
                                                                       {"physics", 5},
                                                                       {"animation", 3},
                                                                       {"particle", 2},
                                                                       {"ui", 4},
                                                                       {"gc", 3},
                                                                       {"loading", 2},
                                                                       {"other", 3}}};
    Json model = {{"isEnabled", r.modelData.isEnabled}};
    // Runs on across the groups and is not reset for each one: after script it stands at 4, which
    // is where render begins.
    std::size_t field = 0;
    const auto& names = PerfAnalyzerProtoData::ModelData::FieldNames();
    for (const auto& [group, count] : groups) {
        Json values = Json::object();
        // The same index picks the name and the time, so the two sequences must stay parallel.
        for (int i = 0; i < count; ++i, ++field) values[names[field]] = r.modelData.times[field];
        model[group] = std::move(values);
    }

    // samplers, custom and model are moved from here and must not be used afterwards. The key
    // batteryLevel occurs at two depths: the outer one is the sub-record, the inner one its value.
    return Json{{"frameId", r.frameId},
                {"frameUseTime", r.frameUseTime},
                {"frameTime", r.frameTime},
                {"cpuFrameData",
                 {{"fps", cpu.fps},
                  {"appCpuUsage", cpu.appCpuUsage},
                  {"totalAppCpuUsage", cpu.totalAppCpuUsage},
                  {"isJank", cpu.isJank},
                  {"isBigJank", cpu.isBigJank},
                  {"isDropFps", cpu.isDropFps},
                  {"isLowFps", cpu.isLowFps},
                  {"samplerFrameList", std::move(samplers)}}},
                {"customFrameData", std::move(custom)},
                {"gcFrameData",
                 {{"gcCount", r.gcFrameData.gcCount},
                  {"gcTime", r.gcFrameData.gcTime},
                  {"gcHeapAlloc", r.gcFrameData.gcHeapAlloc}}},
                {"batteryLevel",
                 {{"batteryLevel", r.batteryLevel.batteryLevel},
                  {"cpuTemperature", r.batteryLevel.cpuTemperature},
                  {"batteryTemperature", r.batteryLevel.batteryTemperature}}},
                {"memoryFrameData",
                 {{"managedHeapSize", m.managedHeapSize},
                  {"managedUsedSize", m.managedUsedSize},
                  {"totalAllocatedMemory", m.totalAllocatedMemory},
                  {"totalReservedMemory", m.totalReservedMemory},
                  {"frameDeviceMemory", m.frameDeviceMemory},
                  {"graphicsMemory", m.graphicsMemory},
                  {"javaHeap", m.javaHeap},
                  {"nativeHeap", m.nativeHeap},
                  {"luaMemory", m.luaMemory},
                  {"webTotalMemor", m.webTotalMemor},
                  {"webDynamicMemory", m.webDynamicMemory}}},
                {"networkFrameData",
                 {{"frameInByte", net.frameInByte},
                  {"frameOutByte", net.frameOutByte},
                  {"ping", net.ping},
                  {"physicsPing", net.physicsPing},
                  {"inDataList", lines(net.inDataList)},
                  {"outDataList", lines(net.outDataList)}}},
                {"gfxFrameData",
                 {{"drawCall", gfx.drawCall},
                  {"batches", gfx.batches},
                  {"vertices", gfx.vertices},
                  {"triangles", gfx.triangles},
                  {"setPassCall", gfx.setPassCall}}},
                {"modelData", std::move(model)}};
}

}  // namespace zantrel::perfanalyzer
