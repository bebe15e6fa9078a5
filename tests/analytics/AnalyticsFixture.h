#pragma once

#include "support/TempDir.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "LinuxAnalyticsBridge.h"
#include "LinuxAnalyticsPipeline.h"
#include "LogCapture.h"
#include "NativeAnalyticsBridge.h"
#include "NativeClassOverride.h"
#include "Player.h"
#include "TolvaDBSDK.h"
#include "internal/Agent/TolvaDBAgent.h"
#include "internal/Agent/platform/TolvaDBAndroidAgent.h"
#include "internal/Utils/TolvaDBNotificationCenter.h"

namespace analyticstest {

// A player on a manual clock, a data folder of its own, and the platform's analytics bridge
// swapped for one over a pipeline the test owns (recording every call).
class AnalyticsTest : public testing::Test {
protected:
    void SetUp() override { Use({}); }

    // Replaces the pipeline (options as given, the data folder always the test's own).
    void Use(android::LinuxAnalyticsPipeline::Options options) {
        zantrel::tolvadb::bridge::TolvaDBAgent::Reset();
        bridge.reset();
        options.dataFolder = folder / "TolvaDB";
        pipeline = std::make_shared<android::LinuxAnalyticsPipeline>(std::move(options));
        bridge = std::make_unique<android::NativeClassOverride>(
            android::NativeAnalyticsBridge::kClassName, std::make_shared<android::LinuxAnalyticsBridge>(pipeline));
    }

    void TearDown() override {
        zantrel::tolvadb::bridge::TolvaDBAgent::Reset();
        zantrel::tolvadb::bridge::TolvaDBAgent::SetABTestHostHandler(nullptr);
        zantrel::tolvadb::bridge::TolvaDBAndroidAgent::ResetSubSystemInitTime();
        zantrel::tolvadb::TolvaDBSDK::ClearInitCompletedForTests();
        zantrel::tolvadb::TolvaDBNotificationCenter::Default().Clear();
        bridge.reset();
        pipeline.reset();
        player.reset();
    }

    // Creates the agent state and forgets the calls that made it.
    void Created() {
        zantrel::tolvadb::bridge::TolvaDBAgent::EnsureCreated();
        pipeline->ClearCalls();
    }

    // Waits until the pipeline's own thread has run what was posted to it so far.
    void PipelineIdle() {
        std::promise<void> idle;
        auto done = idle.get_future();
        pipeline->WhenIdle([&idle] { idle.set_value(); });
        done.wait();
    }

    std::vector<std::string> Methods() const { return pipeline->methods(); }
    android::LinuxAnalyticsPipeline::Call Last() const { return pipeline->calls().back(); }

    engine::LogCapture logs;
    std::unique_ptr<engine::Player> player = std::make_unique<engine::Player>();
    testsupport::TempDir scratch{"zt-analytics"};
    std::filesystem::path folder = scratch.path() / "app";
    std::shared_ptr<android::LinuxAnalyticsPipeline> pipeline;
    std::unique_ptr<android::NativeClassOverride> bridge;
};

}  // namespace analyticstest
