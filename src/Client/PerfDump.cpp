#include "PerfDump.h"

#include <cerrno>
#include <cstring>

#include "Json.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Frame/FrameDataJson.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"

namespace zantrel {
namespace {

struct DumpFile {
    std::mutex mutex;
    std::FILE* file = nullptr;
};

DumpFile& D() {
    static DumpFile& dump = *new DumpFile;
    return dump;
}

std::string Dump(const runtime::Json& value) { return value.dump(-1, ' ', false, runtime::Json::error_handler_t::replace); }

}  // namespace

bool PerfDump::Install(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        error = "cannot open " + path + " for appending: " + std::strerror(errno);
        return false;
    }
    {
        std::lock_guard lock(D().mutex);
        if (D().file) std::fclose(D().file);
        D().file = file;
    }
    perfanalyzer::PerfAnalyzerFrame::SetFrameDataSerialize([](const perfanalyzer::FrameData& record) {
        WriteLine(Dump(runtime::Json{{"frame", perfanalyzer::FrameDataJson::ToJson(record)}}));
    });
    perfanalyzer::PerfAnalyzer::SetReportEndObserver([] { WriteReport(); });
    return true;
}

void PerfDump::Uninstall() {
    if (perfanalyzer::PerfAnalyzer::IsInit()) {
        perfanalyzer::PerfAnalyzerFrame::SendFrameData();  // the records still waiting in the ring
        WriteReport();
    }
    perfanalyzer::PerfAnalyzer::SetReportEndObserver({});
    perfanalyzer::PerfAnalyzerFrame::SetFrameDataSerialize({});
    std::lock_guard lock(D().mutex);
    if (D().file) std::fclose(D().file);
    D().file = nullptr;
}

void PerfDump::WriteReport() {
    runtime::Json events = runtime::Json::array();
    for (const auto& event : perfanalyzer::PerfAnalyzerKeyEventMessage::FrameMessages()) {
        events.push_back(
            {{"frameId", event.frameId}, {"messageType", event.messageType}, {"messageInfo", event.messageInfo}});
    }
    WriteLine(Dump(runtime::Json{{"report",
                                  {{"frameIndex", perfanalyzer::PerfAnalyzer::FrameIndex()},
                                   {"reportTime", perfanalyzer::PerfAnalyzer::GetReportUseTime()},
                                   {"keyEvents", std::move(events)}}}}));
}

void PerfDump::WriteLine(const std::string& line) {
    std::lock_guard lock(D().mutex);
    if (!D().file) return;
    std::fwrite(line.data(), 1, line.size(), D().file);
    std::fputc('\n', D().file);
    std::fflush(D().file);
}

}  // namespace zantrel
