/*
 * Turns a binary performance report into JSON. Tables of typed, named fields describe the fixed
 * stretches of the format, and small readers walk them with a shared ReportReader, whose position
 * advances with each read, so the order of tables and calls is the byte order of the file.
 * DecodeReport inflates the body, checks the marker and type, decodes the header, and then reads
 * the frame records and the tail from the inflated bytes. The other Decode methods run the same
 * readers on a single piece.
 */
#include "ReportDecoder.h"

#include "ReportError.h"
#include "ReportReader.h"

#include <zlib.h>

#include <array>
#include <climits>
#include <vector>

namespace report {
namespace {

using Json = ReportDecoder::Json;

// The value kinds a field table can name. A new kind needs a case in both Read and Width, or it
// would be left undecoded and counted as zero bytes.
enum class Type { U8, Bool, I16, U16, I32, I64, Str };

// One entry of a field table. The name is used twice, as the JSON key and as the label passed to
// the reader, so changing it changes the output as well.
struct Field {
    Type type;
    const char* name;
};

// Reads one value at the reader's position and stores it under the field's name. If the object
// already has that key, the new value replaces the old one.
void Read(ReportReader& r, const Field& f, Json& out) {
    switch (f.type) {
        case Type::U8:
            out[f.name] = r.Byte(f.name);
            break;
        case Type::Bool:
            out[f.name] = r.Bool(f.name);
            break;
        case Type::I16:
            out[f.name] = r.Int16(f.name);
            break;
        case Type::U16:
            out[f.name] = r.UInt16(f.name);
            break;
        case Type::I32:
            out[f.name] = r.Int32(f.name);
            break;
        case Type::I64:
            out[f.name] = r.Int64(f.name);
            break;
        case Type::Str:
            out[f.name] = r.String(f.name);
            break;
    }
}

// Reads a whole table in array order. The entries carry no offsets, so swapping, adding or
// removing one shifts the meaning of the bytes after it.
template <std::size_t N>
void ReadAll(ReportReader& r, const std::array<Field, N>& fields, Json& out) {
    for (const Field& f : fields) Read(r, f, out);
}

// ---- frame record ----------------------------------------------------------------------------

constexpr std::array<Field, 10> kRecordHead = {{{Type::U16, "frameId"},
                                                {Type::I32, "frameUseTime"},
                                                {Type::U16, "frameTime"},
                                                {Type::U16, "fps"},
                                                {Type::U16, "appCpuUsage"},
                                                {Type::U16, "totalAppCpuUsage"},
                                                {Type::Bool, "isJank"},
                                                {Type::Bool, "isBigJank"},
                                                {Type::Bool, "isDropFps"},
                                                {Type::Bool, "isLowFps"}}};
// At least 12 bytes per line: 2 for the string, 4 for the count and 2 for each of the three times.
constexpr std::array<Field, 5> kSamplerLine = {{{Type::Str, "key"},
                                                {Type::I32, "count"},
                                                {Type::U16, "maxTime"},
                                                {Type::U16, "maxFrameTime"},
                                                {Type::U16, "totalFrameTime"}}};
// At least 4 bytes per line, reached when the name is empty.
constexpr std::array<Field, 2> kCustomLine = {{{Type::Str, "name"}, {Type::U16, "value"}}};
// Follows the sampler and custom lists in a record. Its width is fixed at 67 bytes: 1 for the U8,
// 14 for seven U16 values and 52 for thirteen I32 values.
constexpr std::array<Field, 21> kRecordMiddle = {{{Type::U8, "gcCount"},
                                                  {Type::U16, "gcTime"},
                                                  {Type::U16, "gcHeapAlloc"},
                                                  {Type::U16, "batteryLevel"},
                                                  {Type::U16, "batteryTemperature"},
                                                  {Type::U16, "cpuTemperature"},
                                                  {Type::I32, "managedHeapSize"},
                                                  {Type::I32, "managedUsedSize"},
                                                  {Type::I32, "totalAllocatedMemory"},
                                                  {Type::I32, "totalReservedMemory"},
                                                  {Type::I32, "frameDeviceMemory"},
                                                  {Type::I32, "graphicsMemory"},
                                                  {Type::I32, "javaHeap"},
                                                  {Type::I32, "nativeHeap"},
                                                  {Type::I32, "luaMemory"},
                                                  {Type::I32, "webTotalMemor"},
                                                  {Type::I32, "webDynamicMemory"},
                                                  {Type::I32, "frameInByte"},
                                                  {Type::I32, "frameOutByte"},
                                                  {Type::U16, "ping"},
                                                  {Type::U16, "physicsPing"}}};
// Shared by the incoming and outgoing lists, which have the same layout; at least 12 bytes per
// line.
constexpr std::array<Field, 4> kNetLine = {
    {{Type::Str, "name"}, {Type::I32, "totalByteCount"}, {Type::I32, "maxByteCount"}, {Type::U16, "count"}}};
// isEnabled has to stay last, because it announces whether marker values follow directly after it.
constexpr std::array<Field, 6> kRecordGfx = {{{Type::U16, "drawCall"},
                                              {Type::U16, "batches"},
                                              {Type::I32, "vertices"},
                                              {Type::I32, "triangles"},
                                              {Type::U16, "setPassCall"},
                                              {Type::Bool, "isEnabled"}}};

// A named group of markers. The array has room for the largest group, six, and the unused slots
// are null pointers, so loops must stop at count instead of running to the end of the array.
struct MarkerGroup {
    const char* name;
    std::array<const char*, 6> markers;
    int count;
};
// The groups and the markers within them are in read order. The counts add up to 32, so a record
// with markers has 64 more bytes than one without. A count must match its list: one too high would
// pass a null name on.
constexpr std::array<MarkerGroup, 9> kMarkerGroups = {{
    {"script", {"routinesDelayedCalls", "behaviourUpdate", "lateBehaviourUpdate", "fixedBehaviourUpdate"}, 4},
    {"render",
     {"renderLoop", "cameraRender", "cullScriptable", "gfxWaitForPressen", "guiRepaint", "particleSystemDraw"},
     6},
    {"physics",
     {"physicsProcessing", "physicsFetchResults", "physicsSimulate", "physics2DSimulate", "physics2DInterpolatePoses"},
     5},
    {"animation", {"animatorsUpdate", "playablePrepareFrame", "meshSkinningUpdate"}, 3},
    {"particle", {"particleSystem", "particleSystemEndUpdateAll"}, 2},
    {"ui", {"uiRenderingUpdateBatches", "canvasRenderSubBatch", "uiRenderingRenderOverlays", "canvasBuildBatch"}, 4},
    {"gc", {"gcAlloc", "gcCollect", "gcMarkDependecies"}, 3},
    {"loading", {"loadingReadObjectThreaded", "loadingUpdatePreloading"}, 2},
    {"other", {"logStringToConsole", "waitForTargetFps", "shaderCreateGpuProgram"}, 3},
}};

// Gives the fewest bytes a value can take. For a string this is 2, the size of an empty one, so a
// sum that includes strings is a lower bound and not an exact size.
constexpr std::size_t Width(Type t) {
    switch (t) {
        case Type::U8:
        case Type::Bool:
            return 1;
        case Type::I16:
        case Type::U16:
        case Type::Str:
            return 2;
        case Type::I32:
            return 4;
        case Type::I64:
            return 8;
    }
    // Reached by none of the listed kinds; it gives the function a result on every path.
    return 0;
}
// Adds up a table at compile time, which lets the static_asserts below catch a field added,
// dropped or given the wrong width. It can't notice two fields of equal width that were swapped.
template <std::size_t N>
constexpr std::size_t Width(const std::array<Field, N>& fields) {
    std::size_t sum = 0;
    for (const Field& f : fields) sum += Width(f.type);
    return sum;
}
// A record without list lines: the fixed fields and its four count bytes.
static_assert(Width(kRecordHead) + Width(kRecordMiddle) + Width(kRecordGfx) + 4 == 104);

// Reads a list inside a frame record: a one-byte count, so at most 255 lines, and then that many
// lines of the given table. A count of zero gives an empty array, so the key is present in the
// output either way.
template <std::size_t N>
Json Lines(ReportReader& r, const char* list, const std::array<Field, N>& line) {
    Json out = Json::array();
    // The least width of a line goes along with the count, so the reader can hold the count
    // against the bytes that remain. For the sampler list that is 12 bytes per line.
    const std::size_t count = r.ByteCount(list, Width(line));
    for (std::size_t i = 0; i < count; ++i) {
        Json entry = Json::object();
        for (const Field& f : line) Read(r, f, entry);
        out.push_back(std::move(entry));
    }
    return out;
}

// Decodes one frame record, alternating fixed tables with the lists that sit between them. A
// record has no length of its own: its end is known only once its lists and the isEnabled flag
// have been read, so records can't be skipped or read out of order.
Json Record(ReportReader& r) {
    Json out = Json::object();
    ReadAll(r, kRecordHead, out);
    out["samplerFrameList"] = Lines(r, "samplerFrameList", kSamplerLine);
    out["customFrameData"] = Lines(r, "customFrameData", kCustomLine);
    ReadAll(r, kRecordMiddle, out);
    out["inDataList"] = Lines(r, "inDataList", kNetLine);
    out["outDataList"] = Lines(r, "outDataList", kNetLine);
    ReadAll(r, kRecordGfx, out);
    // The flag was stored by the ReadAll just above. When it is false, no marker bytes exist in
    // the record and modelData is left out of the JSON altogether, not written as an empty object.
    if (out["isEnabled"].get<bool>()) {
        Json model = Json::object();
        for (const MarkerGroup& group : kMarkerGroups) {
            Json values = Json::object();
            for (int i = 0; i < group.count; ++i) values[group.markers[i]] = r.UInt16(group.markers[i]);
            model[group.name] = std::move(values);
        }
        out["modelData"] = std::move(model);
    }
    return out;
}

// Records until the reader's bytes are used up.
Json Records(ReportReader& r) {
    // No record count comes with the data, so the caller must give a reader that ends exactly
    // where the records end. Empty input gives an empty array.
    Json out = Json::array();
    while (!r.AtEnd()) {
        // The array's size before the push is the index of the record about to be read, so the
        // first one is called "frame record 0".
        r.SetScope("frame record " + std::to_string(out.size()));
        out.push_back(Record(r));
    }
    r.SetScope("");
    return out;
}

// ---- tail ------------------------------------------------------------------------------------

constexpr std::array<const char*, 8> kAssetTypes = {"texture",       "mesh",      "material", "shader",
                                                    "animationClip", "audioClip", "font",     "textAsset"};

// Holds no strings, so its width is exact: 36 bytes for each area.
constexpr std::array<Field, 13> kAreaLine = {{{Type::U16, "time"},
                                              {Type::U16, "jank"},
                                              {Type::U16, "bigJank"},
                                              {Type::I32, "fps"},
                                              {Type::I32, "stutter"},
                                              {Type::I32, "errorCount"},
                                              {Type::I16, "xid"},
                                              {Type::I16, "zid"},
                                              {Type::U16, "drawCall"},
                                              {Type::U16, "batches"},
                                              {Type::U16, "setPassCall"},
                                              {Type::I32, "vertices"},
                                              {Type::I32, "triangles"}}};

// Comes first in the general view and takes 94 bytes: seventeen U16 values and fifteen I32 values.
constexpr std::array<Field, 32> kGeneralViewHead = {{{Type::I32, "averageFps"},
                                                     {Type::I32, "averageFrameTime"},
                                                     {Type::U16, "jank"},
                                                     {Type::U16, "bigJank"},
                                                     {Type::I32, "stutter"},
                                                     {Type::U16, "dropFps"},
                                                     {Type::U16, "lowFps"},
                                                     {Type::U16, "excessiveFunctionCalls"},
                                                     {Type::I32, "MaxUseMemory"},
                                                     {Type::I32, "MaxUseManagedMemory"},
                                                     {Type::I32, "MaxLuaMemory"},
                                                     {Type::U16, "gcRate"},
                                                     {Type::U16, "averageGcTime"},
                                                     {Type::I32, "averageHeapAlloc"},
                                                     {Type::U16, "batteryDrain"},
                                                     {Type::U16, "batteryTemperatureRise"},
                                                     {Type::U16, "cpuTemperatureRise"},
                                                     {Type::I32, "averagePing"},
                                                     {Type::I32, "averagePhysicsPing"},
                                                     {Type::U16, "pingJank"},
                                                     {Type::U16, "pingBigJank"},
                                                     {Type::U16, "physicsPingJank"},
                                                     {Type::U16, "physicsPingBigJank"},
                                                     {Type::I32, "inBytes"},
                                                     {Type::I32, "outBytes"},
                                                     {Type::I32, "inLossRate"},
                                                     {Type::I32, "outLossRate"},
                                                     {Type::U16, "maxSetPassCall"},
                                                     {Type::U16, "maxDrawCall"},
                                                     {Type::U16, "maxBatches"},
                                                     {Type::I32, "maxVertices"},
                                                     {Type::I32, "maxTriangles"}}};
// These three stand apart from the head because the asset peaks lie between them in the file.
constexpr std::array<Field, 3> kGeneralViewErrors = {{{Type::U16, "errorBehaviourUpdate"},
                                                      {Type::U16, "errorLateBehaviourUpdate"},
                                                      {Type::U16, "errorFixedBehaviourUpdate"}}};
// This is the file order of the averages. It differs from the order in kMarkerGroups and covers 18
// of those 32 markers, so neither list can be derived from the other.
constexpr std::array<const char*, 18> kAveragedMarkers = {"cameraRender",
                                                          "guiRepaint",
                                                          "cullScriptable",
                                                          "physicsProcessing",
                                                          "physicsSimulate",
                                                          "animatorsUpdate",
                                                          "meshSkinningUpdate",
                                                          "particleSystem",
                                                          "uiRenderingUpdateBatches",
                                                          "uiRenderingRenderOverlays",
                                                          "canvasBuildBatch",
                                                          "loadingReadObjectThreaded",
                                                          "loadingUpdatePreloading",
                                                          "logStringToConsole",
                                                          "shaderCreateGpuProgram",
                                                          "behaviourUpdate",
                                                          "lateBehaviourUpdate",
                                                          "fixedBehaviourUpdate"};
// The parts are 94 bytes of head, 56 for seven asset peaks of two int32 values each, 6 of error
// counts and 72 for the averages, 228 together.
static_assert(Width(kGeneralViewHead) + 7 * 8 + Width(kGeneralViewErrors) + kAveragedMarkers.size() * 4 == 228);

// Reads the block that closes the tail. It has no lists or strings, so its size is the same in
// each report, and its key order in the code follows the bytes.
Json GeneralView(ReportReader& r) {
    r.SetScope("general view");
    Json out = Json::object();
    ReadAll(r, kGeneralViewHead, out);
    Json peaks = Json::object();
    // Stops at seven although kAssetTypes has eight entries: the last one, textAsset, has no peak
    // here. Using the array's full size would consume 8 bytes that belong to the error counts.
    for (std::size_t i = 0; i < 7; ++i) {
        Json pair = Json::object();
        // Count comes before memory. Both reads carry the asset type as their label, so the label
        // alone does not tell which of the two was being read.
        pair["count"] = r.Int32(kAssetTypes[i]);
        pair["memory"] = r.Int32(kAssetTypes[i]);
        peaks[kAssetTypes[i]] = std::move(pair);
    }
    out["assetPeaks"] = std::move(peaks);
    ReadAll(r, kGeneralViewErrors, out);
    Json averages = Json::object();
    for (const char* marker : kAveragedMarkers) averages[marker] = r.Int32(marker);
    out["markerAverages"] = std::move(averages);
    return out;
}

// A list section: an int32 count, then count entries read by `entry` under "tail <name>[i]".
template <typename Entry>
Json Section(ReportReader& r, const char* name, std::size_t minEntryBytes, Entry entry) {
    // The scope goes back to plain "tail" for the count, since the section before it may have left
    // the name of its last entry in place.
    r.SetScope("tail");
    // minEntryBytes is the size of an entry whose strings and inner lists are empty. It must not
    // be set higher than that, or valid short entries could be refused.
    const std::size_t count = r.Count(name, minEntryBytes);
    Json out = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        r.SetScope(std::string("tail ") + name + "[" + std::to_string(i) + "]");
        // The entry callback takes no arguments: it captures the same reader and must consume
        // exactly one entry, because the next turn starts wherever it stopped.
        out.push_back(entry());
    }
    return out;
}

// Reads a counted list of bare numbers, 2 bytes each. Unlike Section it leaves the scope alone, so
// an entry being read keeps its own scope.
Json Uint16List(ReportReader& r, const char* name) {
    Json out = Json::array();
    const std::size_t count = r.Count(name, 2);
    for (std::size_t i = 0; i < count; ++i) out.push_back(r.UInt16(name));
    return out;
}

// Reads what follows the frame records: three single values, nine counted sections and the general
// view. The calls must stay in this order, since sections carry no tags. It doesn't check that the
// input ends afterwards; the callers do that.
Json Tail(ReportReader& r) {
    Json out = Json::object();
    r.SetScope("tail");
    out["protocolVersion"] = r.String("protocolVersion");
    out["frameIndex"] = r.UInt16("frameIndex");
    out["reportTime"] = r.UInt16("reportTime");
    // Each entry is just a string, so the least size is the 2 bytes of an empty one.
    out["reportSigns"] = Section(r, "reportSigns", 2, [&] { return Json(r.String("sign")); });
    // The least size is 6: the frame id and two empty strings, 2 bytes each.
    out["keyEvents"] = Section(r, "keyEvents", 6, [&] {
        Json e = Json::object();
        e["frameId"] = r.UInt16("frameId");
        e["messageType"] = r.String("messageType");
        e["messageInfo"] = r.String("messageInfo");
        return e;
    });
    // Each entry has a fixed 98 bytes: 2 for the frame id, then for each of the eight asset types
    // an int64 size and an int32 count, 12 bytes together.
    out["assetCensus"] = Section(r, "assetCensus", 2 + 8 * 12, [&] {
        Json e = Json::object();
        e["frameId"] = r.UInt16("frameId");
        for (const char* type : kAssetTypes) {
            Json pair = Json::object();
            // Size comes before count here, the reverse of the asset peaks in the general view.
            pair["size"] = r.Int64(type);
            pair["count"] = r.Int32(type);
            e[type] = std::move(pair);
        }
        return e;
    });
    // With all asset lists empty an entry takes 66 bytes: 2 for the frame id, then an int32 count
    // and an int32 list length for each of the eight types.
    out["largestAssets"] = Section(r, "largestAssets", 2 + 8 * 8, [&] {
        Json e = Json::object();
        e["frameId"] = r.UInt16("frameId");
        for (const char* type : kAssetTypes) {
            Json t = Json::object();
            // This count is a value of its own and is not compared with m, the number of assets
            // listed after it.
            t["count"] = r.Int32(type);
            Json assets = Json::array();
            // An asset takes at least 14 bytes: 2 for an empty name, 8 for the size and 4 for the
            // id.
            const std::size_t m = r.Count(type, 14);
            for (std::size_t i = 0; i < m; ++i) {
                Json a = Json::object();
                a["name"] = r.String("name");
                a["size"] = r.Int64("size");
                a["id"] = r.Int32("id");
                assets.push_back(std::move(a));
            }
            t["assets"] = std::move(assets);
            e[type] = std::move(t);
        }
        return e;
    });
    // The least size is 8: frame id, empty function name and the int32 length of an empty value
    // list.
    out["memoryLogs"] = Section(r, "memoryLogs", 8, [&] {
        Json e = Json::object();
        e["frameId"] = r.UInt16("frameId");
        e["funcName"] = r.String("funcName");
        Json values = Json::array();
        // Each value takes at least 6 bytes, an empty type string and an int32.
        const std::size_t m = r.Count("values", 6);
        for (std::size_t i = 0; i < m; ++i) {
            Json v = Json::object();
            v["memoryType"] = r.String("memoryType");
            v["value"] = r.Int32("value");
            values.push_back(std::move(v));
        }
        e["values"] = std::move(values);
        return e;
    });
    // The least size is 18: an empty id, two int32 rates and two int32 lengths of empty lists.
    // Each rate is followed by its own list, outgoing before incoming.
    out["packetLoss"] = Section(r, "packetLoss", 18, [&] {
        Json e = Json::object();
        e["id"] = r.String("id");
        e["outLossRate"] = r.Int32("outLossRate");
        e["outLost"] = Uint16List(r, "outLost");
        e["inLossRate"] = r.Int32("inLossRate");
        e["inLost"] = Uint16List(r, "inLost");
        return e;
    });
    // The least size is 4, a frame id and an empty photo name.
    out["screenshots"] = Section(r, "screenshots", 4, [&] {
        Json e = Json::object();
        e["frameId"] = r.UInt16("frameId");
        e["shotPhotoName"] = r.String("shotPhotoName");
        return e;
    });
    // Each entry has a fixed 22 bytes: two uint16 values, four int32 values and the uint16 speed.
    out["positions"] = Section(r, "positions", 22, [&] {
        Json e = Json::object();
        e["frameId"] = r.UInt16("frameId");
        e["time"] = r.UInt16("time");
        e["x"] = r.Int32("x");
        e["y"] = r.Int32("y");
        e["z"] = r.Int32("z");
        e["rotationY"] = r.Int32("rotationY");
        e["speed"] = r.UInt16("speed");
        return e;
    });
    // The least size comes from the table itself, so it follows when a field is added to
    // kAreaLine.
    out["areas"] = Section(r, "areas", Width(kAreaLine), [&] {
        Json e = Json::object();
        ReadAll(r, kAreaLine, e);
        return e;
    });
    out["generalView"] = GeneralView(r);
    r.SetScope("");
    return out;
}

// ---- header ----------------------------------------------------------------------------------

constexpr std::array<Field, 48> kHeaderHead = {{{Type::Str, "formatVersion"},
                                                {Type::Str, "title"},
                                                {Type::I64, "getSecond"},
                                                {Type::Str, "deviceModel"},
                                                {Type::Str, "device"},
                                                {Type::Str, "deviceLevel"},
                                                {Type::Str, "sceneSign"},
                                                {Type::Str, "GameVersion"},
                                                {Type::Str, "protocolVersion"},
                                                {Type::Str, "playerId"},
                                                {Type::I64, "groupId"},
                                                {Type::Str, "reportSign"},
                                                {Type::U16, "frameIndex"},
                                                {Type::I32, "averagePing"},
                                                {Type::I32, "averagePhysicsPing"},
                                                {Type::I32, "inBytes"},
                                                {Type::I32, "outBytes"},
                                                {Type::U16, "pingJank"},
                                                {Type::U16, "pingBigJank"},
                                                {Type::U16, "physicsPingJank"},
                                                {Type::U16, "physicsPingBigJank"},
                                                {Type::I32, "averageFps"},
                                                {Type::U16, "jank"},
                                                {Type::U16, "bigJank"},
                                                {Type::I32, "stutter"},
                                                {Type::I32, "TotalPssMemory"},
                                                {Type::I32, "DiffMemory"},
                                                {Type::I32, "MaxUseMemory"},
                                                {Type::I32, "ScreenWidth"},
                                                {Type::I32, "ScreenHeight"},
                                                {Type::Str, "CurrentNetType"},
                                                {Type::Str, "qualitySign"},
                                                {Type::Str, "graphicsDeviceVersion"},
                                                {Type::Str, "systemLanguage"},
                                                {Type::I32, "systemMemorySize"},
                                                {Type::Str, "operatingSystem"},
                                                {Type::I32, "errorCount"},
                                                {Type::Str, "liveLinkId"},
                                                {Type::I32, "processorFrequency"},
                                                {Type::Str, "processorType"},
                                                {Type::I32, "processorCount"},
                                                {Type::Str, "operatorName"},
                                                {Type::I32, "logCount"},
                                                {Type::I32, "warningCount"},
                                                {Type::I32, "crash"},
                                                {Type::Str, "platform"},
                                                {Type::Str, "deviceName"},
                                                {Type::Str, "buildPackageName"}}};
// The fields after the custom labels. The header is split in two tables only because the labels,
// which vary in length, lie between them.
constexpr std::array<Field, 42> kHeaderRest = {{{Type::Str, "graphicsDeviceName"},
                                                {Type::Str, "graphicsDeviceMaxVersion"},
                                                {Type::I32, "graphicsMemorySize"},
                                                {Type::U16, "batteryDrain"},
                                                {Type::Bool, "autoSave"},
                                                {Type::U16, "reportTime"},
                                                {Type::I32, "inLossRate"},
                                                {Type::I32, "outLossRate"},
                                                {Type::U16, "groupIndex"},
                                                {Type::I32, "heapAllocRate"},
                                                {Type::U16, "gcRate"},
                                                {Type::I32, "MaxUseManagedMemory"},
                                                {Type::I32, "areaCellSize"},
                                                {Type::I32, "totalStorage"},
                                                {Type::I32, "freeStorage"},
                                                {Type::U16, "averageSpeed"},
                                                {Type::I32, "MaxLuaMemory"},
                                                {Type::U16, "maxSetPassCall"},
                                                {Type::U16, "maxDrawCall"},
                                                {Type::U16, "maxBatches"},
                                                {Type::I32, "maxVertices"},
                                                {Type::I32, "maxTriangles"},
                                                {Type::U16, "dropFps"},
                                                {Type::U16, "lowFps"},
                                                {Type::U16, "averageAppCpuUsage"},
                                                {Type::U16, "averageTotalCpuUsage"},
                                                {Type::U16, "averageSetPassCall"},
                                                {Type::U16, "averageDrawCall"},
                                                {Type::U16, "averageBatches"},
                                                {Type::I32, "averageVertices"},
                                                {Type::I32, "averageTriangles"},
                                                {Type::Str, "supportedRefresh"},
                                                {Type::I32, "currentRefreshRate"},
                                                {Type::I32, "maxSupportedRefreshRate"},
                                                {Type::I32, "targetFrameRate"},
                                                {Type::Bool, "focusLost"},
                                                {Type::I32, "longestFrame"},
                                                {Type::Str, "deviceSoC"},
                                                {Type::I32, "MaxNativeHeap"},
                                                {Type::I32, "MaxJavaHeap"},
                                                {Type::I32, "MaxWebTotalMemory"},
                                                {Type::I32, "MaxWebDynamicMemory"}}};
// The sum is 48 fields, one labels block and 42 fields. It counts entries and not bytes, because
// the strings leave the header without a fixed size.
static_assert(kHeaderHead.size() + 1 + kHeaderRest.size() == 91);

// Reads the custom labels: a total, a list of string labels and a list of integer labels. The
// total repeats what the two list lengths already say and is used as a cross-check. Labels are
// kept as arrays of key and value, so repeated keys survive.
Json Labels(ReportReader& r) {
    r.SetScope("header customLabels");
    // The position is noted before the read, because the total can be judged only after both
    // lists, when the reader has moved on.
    const std::size_t totalAt = r.Offset();
    const int32_t total = r.Int32("total");
    Json strings = Json::array();
    // A string label takes at least 4 bytes, two empty strings; an integer label below takes at
    // least 6.
    const std::size_t s = r.Count("strings", 4);
    for (std::size_t i = 0; i < s; ++i) {
        Json e = Json::object();
        e["key"] = r.String("key");
        e["value"] = r.String("value");
        strings.push_back(std::move(e));
    }
    Json integers = Json::array();
    const std::size_t t = r.Count("integers", 6);
    for (std::size_t i = 0; i < t; ++i) {
        Json e = Json::object();
        e["key"] = r.String("key");
        e["value"] = r.Int32("value");
        integers.push_back(std::move(e));
    }
    // The sign is tested first, since a negative total would turn into a huge number in the cast.
    // With two string labels and one integer label, only a total of 3 passes.
    if (total < 0 || static_cast<std::size_t>(total) != s + t) {
        r.Fail("total",
               "count " + std::to_string(total) + " out of range (" + std::to_string(s + t) + " labels follow)",
               totalAt);
    }
    Json out = Json::object();
    out["total"] = total;
    out["strings"] = std::move(strings);
    out["integers"] = std::move(integers);
    return out;
}

// Reads the header, which must fill the rest of the reader. DecodeReport therefore calls it last
// on the file's reader, and DecodeHeader needs no end check of its own.
Json Header(ReportReader& r) {
    Json out = Json::object();
    r.SetScope("header");
    ReadAll(r, kHeaderHead, out);
    out["customLabels"] = Labels(r);
    // Labels has set a scope of its own, so the header's is put back for the remaining fields.
    r.SetScope("header");
    ReadAll(r, kHeaderRest, out);
    r.SetScope("");
    r.ExpectEnd("the header");
    return out;
}

// ---- file ------------------------------------------------------------------------------------

std::vector<uint8_t> Inflate(std::span<const uint8_t> compressed, std::size_t at) {
    // Zeroed fields make zlib use its default allocator and start without input.
    z_stream z{};
    // 15 is the largest window size, and adding 16 tells zlib to accept only the GZip wrapper, so
    // a raw deflate or zlib stream is rejected.
    if (inflateInit2(&z, 15 + 16) != Z_OK) throw ReportError("cannot start GZip inflation", at);
    std::vector<uint8_t> body;
    // The cast is needed where zlib declares next_in without const; inflate only reads from it.
    z.next_in = const_cast<Bytef*>(compressed.data());
    // The narrowing loses nothing for DecodeReport, whose length comes from a non-negative int32.
    z.avail_in = static_cast<uInt>(compressed.size());
    int rc = Z_OK;
    std::array<uint8_t, 64 * 1024> chunk{};
    // The loop ends normally only at the end of the stream, where zlib has also checked the GZip
    // trailer; anything else that stops it throws.
    while (rc != Z_STREAM_END) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        // The part of the chunk that was filled in this turn. It may be zero, for instance when
        // the call consumed only header bytes.
        const std::size_t produced = chunk.size() - z.avail_out;
        if (rc == Z_OK || rc == Z_STREAM_END || (rc == Z_BUF_ERROR && produced > 0)) {
            // The limit is tested before the append, so the body never grows past kMaxBodyBytes,
            // however far a small input would expand. A body of exactly that size is accepted.
            if (body.size() + produced > ReportDecoder::kMaxBodyBytes) {
                // z_stream has no destructor, so its state is released by hand before the throw.
                inflateEnd(&z);
                throw ReportError("body larger than " + std::to_string(ReportDecoder::kMaxBodyBytes) + " bytes", at);
            }
            body.insert(body.end(), chunk.data(), chunk.data() + produced);
            if (rc == Z_BUF_ERROR) rc = Z_OK;
            continue;
        }
        // total_in counts from the start of the compressed bytes; adding at turns it into a
        // position in the file.
        const std::size_t where = at + z.total_in;
        // Z_BUF_ERROR without output means that inflate could make no progress: the input ran out
        // before the stream ended. A body length of zero ends here too. For other errors zlib may
        // leave msg null, hence the test.
        const std::string reason = rc == Z_BUF_ERROR
                                       ? "GZip stream cut short"
                                       : std::string("bad GZip data") + (z.msg ? std::string(" (") + z.msg + ")" : "");
        inflateEnd(&z);
        throw ReportError(reason, where);
    }
    const std::size_t used = z.total_in;
    inflateEnd(&z);
    // The stream must use up all the bytes it was given. Decoding stops at the end of the first
    // GZip member, so a second one appended to it is reported as trailing bytes.
    if (used != compressed.size()) {
        throw ReportError(std::to_string(compressed.size() - used) + " trailing bytes after the GZip stream",
                          at + used);
    }
    return body;
}

}  // namespace

// Decodes a whole file: an int32 length, that many bytes of GZip body, the marker string, a type
// byte and the header. The header lies outside the compressed part, so it is decoded before the
// frames although it is placed last in the JSON object.
ReportDecoder::Report ReportDecoder::DecodeReport(std::span<const uint8_t> file) {
    ReportReader r(file, 0, "");
    r.SetScope("report");
    const std::size_t lengthAt = r.Offset();
    const int32_t n = r.Int32("body length");
    // The negative case is tested before the cast to an unsigned size. Remaining is taken after
    // the 4 length bytes were read, so in a file of 104 bytes the largest length that passes is
    // 100.
    if (n < 0 || static_cast<std::size_t>(n) > r.Remaining()) {
        r.Fail("body length",
               "count " + std::to_string(n) + " out of range (" + std::to_string(r.Remaining()) + " bytes left)",
               lengthAt);
    }
    // Kept so that inflation errors can be given as positions in the file and not in the body.
    const std::size_t bodyAt = r.Offset();
    const std::vector<uint8_t> body = Inflate(r.Take(static_cast<std::size_t>(n), "body"), bodyAt);
    const std::size_t markerAt = r.Offset();
    if (r.String("marker") != "v") r.Fail("marker", "not \"v\"", markerAt);
    const std::size_t typeAt = r.Offset();
    const uint8_t type = r.Byte("type");
    // Only 0 and 1 are accepted, which lets the summary below treat whatever is not 0 as AppKill.
    if (type > 1) r.Fail("type", "report type " + std::to_string(type) + " out of range", typeAt);
    r.SetScope("");
    Json header = Header(r);

    // A second reader for the inflated bytes. Its offsets start again at 0, and the " in the body"
    // text keeps them apart from offsets in the file.
    ReportReader b(body, 0, " in the body");
    b.SetScope("body");
    const std::size_t recordsAt = b.Offset();
    const int32_t l = b.Int32("records length");
    if (l < 0 || static_cast<std::size_t>(l) > b.Remaining()) {
        b.Fail("records length",
               "count " + std::to_string(l) + " out of range (" + std::to_string(b.Remaining()) + " bytes left)",
               recordsAt);
    }
    // Normally 4, just past the length field. Passing it on makes offsets inside the records count
    // from the start of the body.
    const std::size_t firstRecordAt = b.Offset();
    // The records get a reader limited to their l bytes, because Records runs until its reader is
    // empty and would otherwise go on into the tail. Take also moves b past them, so Tail starts
    // at the right place.
    ReportReader records(b.Take(static_cast<std::size_t>(l), "records"), firstRecordAt, " in the body");
    Json frames = Records(records);
    Json tail = Tail(b);
    // Tail makes no end check, so leftover bytes after the general view are caught here.
    b.ExpectEnd("the general view");

    Report out;
    out.summary.type = type == 0 ? "Normal" : "AppKill";
    // The summary takes its values from frames and tail before both are moved into the JSON below;
    // after the moves they must not be read.
    out.summary.records = frames.size();
    out.summary.frameIndex = tail["frameIndex"].get<unsigned>();
    // The size of the file as given, with the body still compressed.
    out.summary.bytes = file.size();
    out.json = Json::object();
    out.json["reportType"] = out.summary.type;
    out.json["bodyLength"] = n;
    out.json["recordsLength"] = l;
    out.json["frames"] = std::move(frames);
    out.json["tail"] = std::move(tail);
    out.json["header"] = std::move(header);
    return out;
}

// Decodes exactly one record; bytes left over after it are an error, where DecodeRecords would
// start another record.
ReportDecoder::Json ReportDecoder::DecodeRecord(std::span<const uint8_t> bytes) {
    ReportReader r(bytes, 0, "");
    r.SetScope("frame record");
    Json record = Record(r);
    r.SetScope("");
    r.ExpectEnd("the frame record");
    return record;
}

// Needs no end check, since Records returns only when the reader is at its end. Empty input gives
// an empty array.
ReportDecoder::Json ReportDecoder::DecodeRecords(std::span<const uint8_t> bytes) {
    ReportReader r(bytes, 0, "");
    return Records(r);
}

ReportDecoder::Json ReportDecoder::DecodeHeader(std::span<const uint8_t> bytes) {
    ReportReader r(bytes, 0, "");
    return Header(r);
}

// Expects the inflated bytes that follow the records, without the records length in front. Offsets
// count from the start of this span, not from the start of a body.
ReportDecoder::Json ReportDecoder::DecodeTail(std::span<const uint8_t> bytes) {
    ReportReader r(bytes, 0, "");
    Json tail = Tail(r);
    r.ExpectEnd("the general view");
    return tail;
}

// For a normal report with 3 records, frame index 7 and 1200 bytes this gives "Normal 3 records,
// frameIndex 7, 1200 bytes".
std::string ReportDecoder::SummaryLine(const Summary& summary) {
    return summary.type + " " + std::to_string(summary.records) + " records, frameIndex " +
           std::to_string(summary.frameIndex) + ", " + std::to_string(summary.bytes) + " bytes";
}

}  // namespace report
