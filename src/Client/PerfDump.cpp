/*
 * Appends the performance analyzer's data to a file as JSON lines: one "frame" object for each
 * serialized frame record and one "report" object whenever a report ends. Install() opens the file
 * and registers two callbacks with the analyzer, and both end in WriteLine(), the one place that
 * writes. The file handle is shared static state behind a mutex. Uninstall() must drain the
 * analyzer before it removes the callbacks and closes the file, or the last records would be lost.
 */
#include "PerfDump.h"

#include <cerrno>
#include <cstring>

#include "Json.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Features/PerfAnalyzerCrash.h"
#include "Runtime/Features/PerfAnalyzerCustomAreaTag.h"
#include "Runtime/Features/PerfAnalyzerCustomLabel.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerLog.h"
#include "Runtime/Features/PerfAnalyzerMemory.h"
#include "Runtime/Features/PerfAnalyzerPacketLossRate.h"
#include "Runtime/Features/PerfAnalyzerReportSign.h"
#include "Runtime/Features/PerfAnalyzerResourceCategory.h"
#include "Runtime/Features/PerfAnalyzerScreenShot.h"
#include "Runtime/Frame/FrameDataJson.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Runtime/Report/PerfAnalyzerSerialize.h"

namespace zantrel {
namespace {

struct DumpFile {
    // Guards the handle itself as well as the writes, so the file cannot be closed or swapped
    // halfway through a line.
    std::mutex mutex;
    std::FILE* file = nullptr;
};

DumpFile& D() {
    // Allocated once and never deleted, so the mutex stays usable for a callback that arrives
    // while static objects are being destroyed at exit.
    static DumpFile& dump = *new DumpFile;
    return dump;
}

std::string Dump(const runtime::Json& value) {
    // An indent of -1 gives the compact form, and line breaks inside strings are escaped, so a
    // value always fills exactly one line. The replace handler turns invalid UTF-8 into the
    // replacement character; the default handler would throw.
    return value.dump(-1, ' ', false, runtime::Json::error_handler_t::replace);
}

}  // namespace

bool PerfDump::Install(const std::string& path, std::string& error) {
    // Append mode keeps what earlier runs wrote. The file is opened before anything is changed, so
    // a failure leaves an earlier installation working.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        error = "cannot open " + path + " for appending: " + std::strerror(errno);
        return false;
    }
    {
        std::lock_guard lock(D().mutex);
        // A repeated Install() closes the previous file here, under the lock, so no writer can
        // still be using it.
        if (D().file) std::fclose(D().file);
        D().file = file;
    }
    perfanalyzer::PerfAnalyzerFrame::SetFrameDataSerialize([](const perfanalyzer::FrameData& record) {
        // As the report writes it: at most 255 lines a list, repaired text, long text emptied.
        const auto written = perfanalyzer::PerfAnalyzerSerialize::AsWritten(record);
        // Captures nothing and finds the file through D(), so records go to whichever file is
        // installed at that moment.
        WriteLine(Dump(runtime::Json{{"frame", perfanalyzer::FrameDataJson::ToJson(written)}}));
    });
    perfanalyzer::PerfAnalyzer::SetReportEndObserver([] { WriteReport(); });
    return true;
}

void PerfDump::Uninstall() {
    // The final flush and report are made only while the analyzer is running; the callbacks and
    // the file are cleaned up in either case.
    if (perfanalyzer::PerfAnalyzer::IsInit()) {
        // Has to come before the serializer is cleared below, since that callback is what carries
        // these records into the file.
        perfanalyzer::PerfAnalyzerFrame::SendFrameData();  // the records still waiting in the ring
        WriteReport();
    }
    perfanalyzer::PerfAnalyzer::SetReportEndObserver({});
    perfanalyzer::PerfAnalyzerFrame::SetFrameDataSerialize({});
    // Taken only now because WriteReport() locks the same mutex through WriteLine(), and a
    // std::mutex locked twice by one thread does not work.
    std::lock_guard lock(D().mutex);
    if (D().file) std::fclose(D().file);
    // With a null handle WriteLine() returns quietly, so a late call does no harm.
    D().file = nullptr;
}

void PerfDump::WriteReport() {
    // Starting from array() matters for empty lists: they are written as [], while a default Json
    // value would come out as null. The same holds for the other lists below.
    runtime::Json events = runtime::Json::array();
    for (const auto& event : perfanalyzer::PerfAnalyzerKeyEventMessage::FrameMessages()) {
        events.push_back(
            {{"frameId", event.frameId}, {"messageType", event.messageType}, {"messageInfo", event.messageInfo}});
    }
    namespace pa = perfanalyzer;
    runtime::Json texts = runtime::Json::array();
    for (const auto& label : pa::PerfAnalyzerCustomLabel::GetLabelStringList()) {
        texts.push_back({{"key", label.key}, {"value", label.value}});
    }
    runtime::Json ints = runtime::Json::array();
    for (const auto& label : pa::PerfAnalyzerCustomLabel::GetLabelIntList()) {
        ints.push_back({{"key", label.key}, {"value", label.value}});
    }
    runtime::Json losses = runtime::Json::array();
    for (const auto& loss : pa::PerfAnalyzerPacketLossRate::OnGetNetworkLossList()) {
        losses.push_back({{"id", loss.id},
                          {"outLossRate", loss.outLossRate},
                          {"outLossIndex", loss.outLossIndex},
                          {"inLossRate", loss.inLossRate},
                          {"inLossIndex", loss.inLossIndex}});
    }
    runtime::Json funcs = runtime::Json::array();
    for (const auto& func : pa::PerfAnalyzerMemory::FuncList()) {
        // Nested list: each entry has its own array of memory values, built afresh for each entry
        // and then moved into it.
        runtime::Json values = runtime::Json::array();
        for (const auto& value : func.list)
            values.push_back({{"memoryType", value.memoryType}, {"value", value.value}});
        funcs.push_back({{"frameId", func.frameId}, {"funcName", func.funcName}, {"list", std::move(values)}});
    }
    runtime::Json shots = runtime::Json::array();
    for (const auto& shot : pa::PerfAnalyzerScreenShot::OnGetScreenShoList()) {
        // Only the frame and the picture's name are recorded, not the image data.
        shots.push_back({{"frameId", shot.frameId}, {"shotPhotoName", shot.shotPhotoName}});
    }
    // Writes a vector as a plain [x, y, z] array without keys, for both point and rota.
    const auto float3 = [](const pa::PerfAnalyzerProtoData::Float3& v) {
        return runtime::Json::array({v.x, v.y, v.z});
    };
    runtime::Json track = runtime::Json::array();
    for (const auto& p : pa::PerfAnalyzerCustomAreaTag::GetPointRotaDataList()) {
        track.push_back({{"frameId", p.frameId},
                         {"frameTime", p.frameTime},
                         {"point", float3(p.point)},
                         {"rota", float3(p.rota)},
                         {"speed", p.speed}});
    }
    runtime::Json cells = runtime::Json::array();
    for (const auto& a : pa::PerfAnalyzerCustomAreaTag::GetAreaDataList()) {
        cells.push_back({{"tag", a.tag},
                         {"index", a.index},
                         {"xid", a.xid},
                         {"zid", a.zid},
                         {"frameIndex", a.frameIndex},
                         {"jankCount", a.jankCount},
                         {"bigJankCount", a.bigJankCount},
                         {"avgFps", a.avgFps},
                         {"stutter", a.stutter},
                         {"frameTime", a.frameTime},
                         {"errorCount", a.errorCount},
                         {"drawCall", a.drawCall},
                         {"setPassCall", a.setPassCall},
                         {"batches", a.batches},
                         {"vertices", a.vertices},
                         {"triangles", a.triangles}});
    }
    using Census = pa::PerfAnalyzerResourceCategory;
    runtime::Json censuses = runtime::Json::array();
    for (const auto& d : Census::DataResourcesList()) {
        // Reduces one category to its total size and count; the same shape is used for all eight
        // categories of a census.
        const auto c = [](const pa::PerfAnalyzerProtoData::ResourceCategory& r) {
            return runtime::Json{{"size", r.size}, {"count", r.count}};
        };
        censuses.push_back({{"frameId", d.frameId},
                            {"texture", c(d.texture)},
                            {"mesh", c(d.mesh)},
                            {"material", c(d.material)},
                            {"shader", c(d.shader)},
                            {"animation", c(d.animation)},
                            {"audio", c(d.audio)},
                            {"font", c(d.font)},
                            {"textAsset", c(d.textAsset)}});
    }
    runtime::Json largest = runtime::Json::array();
    for (const auto& d : Census::AssetsResourcesList()) {
        // Has the same eight categories as the census above, but lists single assets under a
        // count. Both lists carry frameId, so their entries can be matched by frame.
        const auto c = [](const pa::PerfAnalyzerProtoData::ResourceCategoryAssetData& r) {
            runtime::Json assets = runtime::Json::array();
            for (const auto& a : r.assets) assets.push_back({{"id", a.id}, {"name", a.name}, {"size", a.size}});
            return runtime::Json{{"count", r.count}, {"assets", std::move(assets)}};
        };
        largest.push_back({{"frameId", d.frameId},
                           {"texture", c(d.texture)},
                           {"mesh", c(d.mesh)},
                           {"material", c(d.material)},
                           {"shader", c(d.shader)},
                           {"animation", c(d.animation)},
                           {"audio", c(d.audio)},
                           {"font", c(d.font)},
                           {"textAsset", c(d.textAsset)}});
    }
    // The whole report goes out as one line in a single call, so a frame record written from
    // elsewhere can come before or after it but never inside it.
    WriteLine(Dump(runtime::Json{{"report",
                                  {{"frameIndex", pa::PerfAnalyzer::FrameIndex()},
                                   {"reportTime", pa::PerfAnalyzer::GetReportUseTime()},
                                   {"keyEvents", std::move(events)},
                                   {"reportSign", pa::PerfAnalyzerReportSign::ReportSign()},
                                   {"reportList", pa::PerfAnalyzerReportSign::ReportList()},
                                   {"labelStringList", std::move(texts)},
                                   {"labelIntList", std::move(ints)},
                                   {"lossDataList", std::move(losses)},
                                   {"outLossRate", pa::PerfAnalyzerPacketLossRate::OnGetOutLossRate()},
                                   {"inLossRate", pa::PerfAnalyzerPacketLossRate::OnGetInLossRate()},
                                   {"errorCount", pa::PerfAnalyzerLog::ErrorCount()},
                                   {"logCount", pa::PerfAnalyzerLog::LogCount()},
                                   {"warningCount", pa::PerfAnalyzerLog::WarningCount()},
                                   {"isCrash", pa::PerfAnalyzerCrash::IsCrash()},
                                   {"FuncList", std::move(funcs)},
                                   {"screenShotDatas", std::move(shots)},
                                   {"areaSize", pa::PerfAnalyzerCustomAreaTag::GetUseAreaSize()},
                                   {"avgSpeed", pa::PerfAnalyzerCustomAreaTag::GetAvgSpeed()},
                                   {"prDataList", std::move(track)},
                                   {"areaList", std::move(cells)},
                                   {"dataResourcesList", std::move(censuses)},
                                   {"assetsResourcesList", std::move(largest)}}}}));
}

void PerfDump::WriteLine(const std::string& line) {
    // Held until the line and its newline are both written, so lines from different threads cannot
    // mix.
    std::lock_guard lock(D().mutex);
    if (!D().file) return;
    std::fwrite(line.data(), 1, line.size(), D().file);
    std::fputc('\n', D().file);
    // Flushing after each line hands it to the system at once, so a run that ends abruptly keeps
    // the lines already finished.
    std::fflush(D().file);
}

}  // namespace zantrel
