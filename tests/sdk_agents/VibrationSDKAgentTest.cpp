/*
 * Checks that a vibration request arrives at the platform tool as a duration and an intensity, and
 * that a failure there comes back as an exception. A scoped override replaces the tool registered
 * under its class name; with no override the calls go to the local tool, whose log is read
 * instead.
 */
#include "VibrationSDKAgent.h"

#include <memory>
#include <stdexcept>

#include "AgentsFixture.h"
#include "DeviceAgentsFakes.h"
#include "NativeClassFactory.h"

namespace agentstest {
namespace {

using VibrationSDKAgentTest = AgentsTest;

TEST_F(VibrationSDKAgentTest, ShortAndLongReachTheToolAtFullIntensityAndTheLocalToolLogsThem) {
    zantrel::VibrationSDKAgent::VibrateShort();
    zantrel::VibrationSDKAgent::VibrateLong();
    EXPECT_TRUE(logs.Contains("[VibrationTool] Vibrate(40, 255)"));
    EXPECT_TRUE(logs.Contains("[VibrationTool] Vibrate(400, 255)"));

    auto tool = std::make_shared<RecordingVibrationTool>();
    android::NativeClassOverride swap(android::VibrationTool::kClassName, tool);
    zantrel::VibrationSDKAgent::VibrateLong();
    zantrel::VibrationSDKAgent::VibrateShort();
    EXPECT_EQ(tool->calls, (std::vector<std::pair<int, int>>{{400, 255}, {40, 255}}));
}

TEST_F(VibrationSDKAgentTest, AFailureOfThePlatformSideReachesTheCaller) {
    {
        android::NativeClassOverride swap(android::VibrationTool::kClassName,
                                          std::make_shared<RecordingVibrationTool>("vibrator service gone"));
        EXPECT_THROW(zantrel::VibrationSDKAgent::VibrateShort(), std::runtime_error);
    }
    // Here no tool stands behind the name, only an empty maker, and the caller must still get the
    // same exception type.
    android::NativeClassOverride absent(android::VibrationTool::kClassName, android::NativeClassFactory::Maker{});
    EXPECT_THROW(zantrel::VibrationSDKAgent::VibrateLong(), std::runtime_error);
}

}  // namespace
}  // namespace agentstest
