#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "PerfTestFixture.h"
#include "Runtime/Frame/FrameDataPool.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"

namespace perftest {

using pa::FrameData;
using pa::PerfAnalyzerFrame;

// A copy without the spent (and large) event buffer.
inline FrameData Slim(const FrameData& record) {
    FrameData copy;
    copy.frameId = record.frameId;
    copy.frameUseTime = record.frameUseTime;
    copy.frameTime = record.frameTime;
    const auto& cpu = record.cpuFrameData;
    copy.cpuFrameData.fps = cpu.fps;
    copy.cpuFrameData.appCpuUsage = cpu.appCpuUsage;
    copy.cpuFrameData.totalAppCpuUsage = cpu.totalAppCpuUsage;
    copy.cpuFrameData.isJank = cpu.isJank;
    copy.cpuFrameData.isBigJank = cpu.isBigJank;
    copy.cpuFrameData.isDropFps = cpu.isDropFps;
    copy.cpuFrameData.isLowFps = cpu.isLowFps;
    copy.cpuFrameData.samplerFrameList = cpu.samplerFrameList;
    copy.customFrameData = record.customFrameData;
    copy.gcFrameData = record.gcFrameData;
    copy.batteryLevel = record.batteryLevel;
    copy.memoryFrameData = record.memoryFrameData;
    copy.networkFrameData = record.networkFrameData;
    copy.gfxFrameData = record.gfxFrameData;
    copy.modelData = record.modelData;
    return copy;
}

// A running analyzer whose frame records are caught at the serialize entry.
class FrameCaptureTest : public PerfTest {
protected:
    void SetUp() override {
        PerfTest::SetUp();
        PerfAnalyzerFrame::SetFrameDataSerialize([this](const FrameData& record) {
            FrameData copy = Slim(record);
            std::lock_guard lock(mutex);
            records.push_back(std::move(copy));
        });
    }
    void TearDown() override {
        pa::PerfAnalyzerAgent::Dispose();
        PerfAnalyzerFrame::SetFrameDataSerialize({});
        pa::FrameDataPool::Clear();
        PerfTest::TearDown();
    }
    // Main-thread logic step (switch 4 closed, and the switches in `closed`), started at t = 1.
    void StartOnMainThread(const std::string& closed = "4") {
        transport.script = {FakeTransport::Ok(R"({"feature":")" + closed + R"(","device_level":"0","time":"0"})")};
        StartAnalyzer(1.0);
        FrameAt(1.01);  // the features start
    }
    std::vector<int> Ids() {
        std::lock_guard lock(mutex);
        std::vector<int> ids;
        for (const auto& r : records) ids.push_back(r.frameId);
        return ids;
    }

    std::mutex mutex;
    std::vector<FrameData> records;
};

}  // namespace perftest
