#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "Player.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace zantrel::test {

// A clean SDK per test: fresh registry, notification centre, modules, platform kit and class
// factory, a temporary persistent data folder, a Player on a manual clock and a log capture.
class SdkCoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames (without moving the clock) until pred holds; false after the real-time limit.
    bool Pump(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Runs a few frames without moving the clock (lets posted work run).
    void Frames(int n = 3);

    static void ResetSdk();

    std::optional<testsupport::TempDir> dataDir_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<engine::Player> player_;
    std::unique_ptr<engine::LogCapture> log_;
};

}  // namespace zantrel::test
