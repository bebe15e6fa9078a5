/*
 * Checks how device figures are gathered, converted and graded. The first tests call static rules
 * directly. The Android tests install a scripted Java class through a locator, then run a provider
 * either by hand, one sample cycle at a time, or through the shared manager with its sampling
 * thread. The Linux tests sample the real test process, and the last ones feed fixed text to the
 * parsers. The manager, class locator and engine reachability are static state, so a locator must
 * be installed before the provider that uses it is created.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "PerfTestFixture.h"
#include "Runtime/DeviceInfo/DeviceInfoLinux.h"
#include "Runtime/DeviceInfo/DeviceInfoWebGL.h"
#include "Runtime/DeviceInfo/LinuxProcessStats.h"

namespace perftest {
namespace {

using pa::DeviceInfoAndroid;
using pa::DeviceInfoManager;
using pa::DeviceLevel;

// Both figures count, so one strong value can't lift the level alone: 6144 MB at 1800 MHz is still
// LOW. Frequency can decide on its own between neighbours: 3072 MB is LOW at 2000 MHz but MIDDLE
// at 2300 MHz.
TEST(DeviceLevelRules, AndroidDefaultLevelFromMemoryAndFrequency) {
    struct Case {
        int memoryMB, frequencyMHz;
        DeviceLevel level;
    };
    for (const Case& c : {Case{8192, 2400, DeviceLevel::HIGH}, Case{5120, 2200, DeviceLevel::HIGH},
                          Case{4096, 2000, DeviceLevel::MIDDLE}, Case{3072, 2300, DeviceLevel::MIDDLE},
                          Case{3072, 2000, DeviceLevel::LOW}, Case{6144, 1800, DeviceLevel::LOW},
                          Case{3073, 1900, DeviceLevel::LOW}, Case{0, 0, DeviceLevel::LOW}}) {
        EXPECT_EQ(DeviceInfoAndroid::DefaultLevel(c.memoryMB, c.frequencyMHz), c.level)
            << c.memoryMB << " MB at " << c.frequencyMHz << " MHz";
    }
}

TEST(DeviceLevelRules, WebLevelFromMemory) {
    EXPECT_EQ(pa::DeviceInfoWebGL::LevelForMemory(8192), DeviceLevel::HIGH);
    // The pairs sit on the edges of the MIDDLE band: 4096 belongs to it, 4095 falls below it, and
    // 6143 has not yet left it.
    EXPECT_EQ(pa::DeviceInfoWebGL::LevelForMemory(6143), DeviceLevel::MIDDLE);
    EXPECT_EQ(pa::DeviceInfoWebGL::LevelForMemory(4096), DeviceLevel::MIDDLE);
    EXPECT_EQ(pa::DeviceInfoWebGL::LevelForMemory(4095), DeviceLevel::LOW);
}

TEST(DeviceLevelRules, TotalMemoryRounding) {
    EXPECT_EQ(DeviceInfoAndroid::TotalMemoryRuleA(7680), 8192);
    // The two rules part here: 8000 MB becomes 9 x 1024 under rule A but 8 x 1024 under rule B. A
    // caller can't swap one for the other without changing reported sizes.
    EXPECT_EQ(DeviceInfoAndroid::TotalMemoryRuleA(8000), 9216);
    EXPECT_EQ(DeviceInfoAndroid::TotalMemoryRuleA(-1), -1);
    EXPECT_EQ(DeviceInfoManager::TotalMemoryRuleB(7680), 8192);
    EXPECT_EQ(DeviceInfoManager::TotalMemoryRuleB(8000), 8192);
    EXPECT_EQ(DeviceInfoManager::TotalMemoryRuleB(5800), 6144);
    // Rule B leaves 999 as it is, while 1000 is already rounded to a full 1024. The -1 for an
    // unknown size passes through both rules unrounded.
    EXPECT_EQ(DeviceInfoManager::TotalMemoryRuleB(999), 999);
    EXPECT_EQ(DeviceInfoManager::TotalMemoryRuleB(-1), -1);
    EXPECT_EQ(DeviceInfoManager::TotalMemoryRuleB(1000), 1024);
}

TEST(DeviceLevelRules, TextsAndConversions) {
    // Indexed by level: 1, 2 and 3 have their own texts, while 0, 4 and 5 lie outside that range
    // and share one text.
    const std::vector<std::string> texts = {"旗舰", "低", "中", "高", "旗舰", "旗舰"};
    for (int level = 0; level <= 5; ++level) EXPECT_EQ(DeviceInfoManager::DeviceLevelText(level), texts[level]);
    // Bytes become whole megabytes by truncation: 5 bytes over 3 MB still give 3, and one byte
    // short of 1 MB gives 0.
    EXPECT_EQ(DeviceInfoManager::MemoryLongToInt(3LL * 1048576 + 5), 3);
    EXPECT_EQ(DeviceInfoManager::MemoryLongToInt(1048575), 0);
    EXPECT_EQ(DeviceInfoManager::NetworkStateText(engine::NetworkReachability::ReachableViaCarrierDataNetwork), "Data");
    EXPECT_EQ(DeviceInfoManager::NetworkStateText(engine::NetworkReachability::ReachableViaLocalAreaNetwork), "WiFi");
    EXPECT_EQ(DeviceInfoManager::NetworkStateText(engine::NetworkReachability::NotReachable), "Not");
    EXPECT_EQ(DeviceInfoAndroid::NetTypeText(4), "4G");
    EXPECT_EQ(DeviceInfoAndroid::NetTypeText(7), "");
}

// The analyzer's Android class, scripted.
class FakeJavaClass final : public pa::DeviceInfoJavaClass {
public:
    // Kilobytes, so 300 * 1024 is reported as 300 MB. These fields are atomic because a sampling
    // thread may read them while the test changes them; the plain fields below have no such
    // protection.
    std::atomic<std::int64_t> pss{300 * 1024}, pss5min{0};
    std::atomic<float> cpuRate{0.0f};
    int netType = 1;
    std::string operatorName;
    std::vector<int> refresh{60, 90, 120};
    bool failSoC = false;

    std::int64_t getTotalPss() override { return pss; }
    std::int64_t getTotalPss5min() override { return pss5min; }
    int GetBatteryTemperature() override { return 310; }
    int GetCpuTemperature() override { return 45; }
    float getCpuRate() override { return cpuRate; }
    // 2560 KB, chosen off a megabyte boundary so that the expected heap of 2 MB proves the
    // fraction is dropped.
    std::int64_t getJavaHeap() override { return 2048 + 512; }
    std::int64_t getNativeHeap() override { return 4096; }
    // In bytes, unlike the PSS and heap figures. 7680 MB then goes through rule A, which is why
    // the provider reports 8192.
    std::int64_t getTotalMemory_meminfo() override { return 7680LL * 1048576; }
    std::string getSoC() override {
        if (failSoC) throw std::runtime_error("no soc");
        return "SM8550";
    }
    std::string getOperatorName() override { return operatorName; }
    int getCurrentNetType() override { return netType; }
    std::int64_t getSDCardStorage() override { return 100; }
    std::int64_t getSystemStorage() override { return 28; }
    std::int64_t getSDCardStorage_avail() override { return 10; }
    std::int64_t getSystemStorage_avail() override { return 5; }
    std::int64_t getMemoryInfoThrottleTime() override { return 250; }
    std::vector<int> getSupportedRefreshRates() override { return refresh; }
    int getCurrentRefreshRate() override { return 90; }
    int getVersionCode() override { return 42; }
};

class AndroidDeviceInfoTest : public PerfTest {
protected:
    engine::RuntimePlatform platform() const override { return engine::RuntimePlatform::Android; }
    void UseFake() {
        // The lambda captures the fixture and reads the fake when it is called, so it must not be
        // called once the fixture is gone.
        DeviceInfoAndroid::SetClassLocator([this] { return fake; });
    }
    std::shared_ptr<FakeJavaClass> fake = std::make_shared<FakeJavaClass>();
};

TEST_F(AndroidDeviceInfoTest, SamplesFollowTheSwitchesAndKeepTheirLastGoodValues) {
    UseFake();
    // Without the thread, samples change only when RunSampleCycle is called, which makes the exact
    // values below repeatable.
    DeviceInfoAndroid provider(/*startThread=*/false);
    provider.Init();
    ASSERT_TRUE(provider.HasClass());
    // Despite the name, true keeps a group of samples on and false turns it off.
    provider.CloseFunc(true, true, true, true, true);

    fake->cpuRate = 12.5f;
    fake->pss5min = 200 * 1024;  // not above PSS: no graphics estimate yet
    provider.RunSampleCycle();
    EXPECT_FLOAT_EQ(provider.GetAppCpuUsage(), 12.5f);
    EXPECT_EQ(provider.GetGraphicsMemory(), -1);
    // The total is PSS plus the graphics estimate, and the -1 that marks a missing estimate is
    // added as well: 300 - 1 = 299.
    EXPECT_EQ(provider.GetTotalAllocatedMemory(false), 300 - 1);
    EXPECT_EQ(provider.GetBatteryTemperature(), 310);
    EXPECT_EQ(provider.GetJavaHeap(), 2);
    EXPECT_EQ(provider.GetNativeHeap(), 4);

    fake->cpuRate = 0.0f;  // ignored
    // Now above PSS, so the difference becomes the graphics estimate: 420 - 300 = 120 MB, and the
    // total is 300 + 120 = 420.
    fake->pss5min = 420 * 1024;
    provider.RunSampleCycle();
    EXPECT_FLOAT_EQ(provider.GetAppCpuUsage(), 12.5f);
    EXPECT_EQ(provider.GetGraphicsMemory(), 120);
    EXPECT_EQ(provider.GetTotalAllocatedMemory(false), 420);
    // Passing true refreshes PSS only. The graphics estimate stays at the 120 of the last cycle,
    // giving 350 + 120 = 470; recomputing it as well would give 420.
    fake->pss = 350 * 1024;
    EXPECT_EQ(provider.GetTotalAllocatedMemory(true), 470);  // PSS read now

    provider.CloseFunc(true, false, false, false, false);  // switched off: each cycle stores zeros
    provider.RunSampleCycle();
    EXPECT_EQ(provider.GetTotalAllocatedMemory(false), 0);
    EXPECT_EQ(provider.GetBatteryTemperature(), 0);
    // A zero reading from the class is skipped, but a switched-off CPU sample does overwrite the
    // earlier 12.5.
    EXPECT_FLOAT_EQ(provider.GetAppCpuUsage(), 0.0f);
    EXPECT_EQ(provider.GetJavaHeap(), 0);
}

TEST_F(AndroidDeviceInfoTest, ClassQueriesAndTheirFallbacks) {
    UseFake();
    DeviceInfoAndroid provider(false);
    provider.Init();
    EXPECT_EQ(provider.GetDeviceTotalMemory(), 8192);
    EXPECT_EQ(provider.GetAppVersionCode(), "1.0(42)");
    // The fake's operatorName was never set, so the placeholder text is returned.
    EXPECT_EQ(provider.GetOperatorName(), "无");
    EXPECT_EQ(provider.GetTotalStorageSpace(), 128);
    EXPECT_EQ(provider.GetFreeStorageSpace(), 15);
    EXPECT_EQ(provider.GetCurrentRefreshRate(), 90);
    EXPECT_EQ(provider.GetMemoryInfoThrottleTime(), 250);
    EXPECT_EQ(provider.GetDeviceLevel(), DeviceLevel::HIGH);  // 8192 MB at 2.4 GHz
    // The fake now throws from getSoC. The provider must catch that, log the message as an
    // exception and return a value, so callers never see the throw.
    fake->failSoC = true;
    EXPECT_EQ(provider.GetDeviceSoC(), "");
    EXPECT_TRUE(logs.Contains("no soc", engine::LogType::Exception));
}

TEST_F(AndroidDeviceInfoTest, WithoutTheClassEveryFigureFallsBack) {
    DeviceInfoAndroid provider(false);
    provider.Init();
    EXPECT_FALSE(provider.HasClass());
    EXPECT_FALSE(provider.IsSampling());
    // The failed class lookup is logged once during setup, before the queries below run.
    EXPECT_EQ(logs.Count(engine::LogType::Exception), 1u);
    EXPECT_EQ(provider.GetSupportedRefresh(), (std::vector<int>{60, 30}));
    EXPECT_EQ(provider.GetAppVersionCode(), "1.0(无)");
    EXPECT_EQ(provider.GetOperatorName(), "无");
    EXPECT_EQ(provider.GetCurrentNetType(), "");
    EXPECT_EQ(provider.GetTotalStorageSpace(), 0);
    EXPECT_EQ(provider.GetCurrentRefreshRate(), 0);
    EXPECT_EQ(provider.GetMemoryInfoThrottleTime(), -1);
    EXPECT_EQ(provider.GetDeviceTotalMemory(), 9216);       // 8192 MB of system memory, rule A
    EXPECT_GT(provider.GetTotalAllocatedMemory(false), 0);  // the engine's figure
}

TEST_F(AndroidDeviceInfoTest, TheManagerPrefersTheServerLevelOnMobile) {
    // With no configured level yet, the manager passes on the provider's own grade as a number.
    EXPECT_EQ(DeviceInfoManager::GetDeviceLevel(), 3);  // 8192 MB at 2.4 GHz: HIGH
    DeviceInfoManager::SetConfigDeviceLevel(2);
    EXPECT_EQ(DeviceInfoManager::GetDeviceLevel(), 2);
    EXPECT_EQ(DeviceInfoManager::GetDeviceLevelString(), "中");
    EXPECT_TRUE(DeviceInfoManager::IsAndroid());
}

TEST_F(AndroidDeviceInfoTest, NetTypeAndRefreshThroughTheManager) {
    UseFake();
    fake->netType = 7;
    engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    // Code 7 has no network name, so the manager answers from the engine's reachability. Code 5
    // below does have one and wins, although reachability is still set to carrier data.
    EXPECT_EQ(DeviceInfoManager::GetCurrentNetType(), "Data");
    fake->netType = 5;
    EXPECT_EQ(DeviceInfoManager::GetCurrentNetType(), "5G");

    EXPECT_EQ(DeviceInfoManager::GetMaxSupportedRefresh(), 120);
    fake->refresh = {60};
    DeviceInfoManager::Clear();  // a new provider reads the new list
    EXPECT_EQ(DeviceInfoManager::GetSupportedRefresh(), (std::vector<int>{60}));
    // The maximum doesn't follow the shorter list: it is still 120 after Clear, even though the
    // new provider supports only 60.
    EXPECT_EQ(DeviceInfoManager::GetMaxSupportedRefresh(), 120);
}

TEST_F(AndroidDeviceInfoTest, TheSamplingThreadRunsWithTheClassAndIsJoinedOnClear) {
    UseFake();
    auto manager = DeviceInfoManager::Instance();
    // This raw pointer is read again after Clear, so the provider object has to outlive the
    // manager's release of its instance.
    auto* provider = dynamic_cast<DeviceInfoAndroid*>(&manager->Provider());
    ASSERT_NE(provider, nullptr);
    EXPECT_TRUE(provider->IsSampling());
    DeviceInfoManager::SetUpdateCallStaticTime(30000);
    EXPECT_EQ(provider->UpdateTime(), 30000);
    DeviceInfoManager::CloseFunc(true, true, false, false, false);
    EXPECT_FALSE(logs.Contains("DeviceInfoAndroid null"));

    DeviceInfoManager::Clear();
    EXPECT_FALSE(provider->IsSampling());
    EXPECT_FALSE(DeviceInfoManager::HasInstance());
}

// Leaves platform() at the base fixture's choice, under which the manager picks the Linux
// provider.
class LinuxDeviceInfoTest : public PerfTest {};

TEST_F(LinuxDeviceInfoTest, TheLinuxProviderSamplesThisProcess) {
    pa::DeviceInfoLinux provider;
    provider.Init();
    // The sampling thread fills the figures, so reading them before its first pass would race with
    // it. The time limit keeps a stalled thread from hanging the test.
    ASSERT_TRUE(provider.WaitForSamples(1, std::chrono::seconds(10)));

    std::ifstream statm("/proc/self/statm");
    long long size = 0, residentPages = 0;
    statm >> size >> residentPages;
    // The second statm field counts pages: 25600 pages of 4096 bytes are 100 MB. This reading is
    // taken after the sample and memory moves in between, hence the 64 MB margin below.
    const long long residentMB = residentPages * sysconf(_SC_PAGESIZE) / 1048576;
    const int sampled = provider.GetTotalAllocatedMemory(false);
    EXPECT_GT(sampled, 0);
    EXPECT_LE(sampled, residentMB + 64);
    EXPECT_GE(provider.GetAppCpuUsage(), 0.0f);
    EXPECT_TRUE(provider.GetReachability().has_value());
    EXPECT_TRUE(provider.IsSampling());

    provider.Clear();
    EXPECT_FALSE(provider.IsSampling());
    EXPECT_EQ(provider.GetTotalAllocatedMemory(false), 0);
    EXPECT_EQ(provider.GetAppCpuUsage(), 0.0f);
}

TEST_F(LinuxDeviceInfoTest, WhatLinuxCannotTellStaysAtItsFallback) {
    // No thread and no Init, so nothing has been sampled. Fallbacks differ by figure: -1 for the
    // Java heap, but 0 for battery temperature.
    pa::DeviceInfoLinux provider(false);
    EXPECT_EQ(provider.GetDeviceLevel(), DeviceLevel::HIGH);
    EXPECT_EQ(provider.GetTotalCpuUsage(), -1.0f);
    EXPECT_EQ(provider.GetGraphicsMemory(), -1);
    EXPECT_EQ(provider.GetOperatorName(), "无");
    EXPECT_EQ(provider.GetCurrentNetType(), "");
    EXPECT_EQ(provider.GetSupportedRefresh(), (std::vector<int>{60, 30}));
    EXPECT_EQ(provider.GetJavaHeap(), -1);
    EXPECT_EQ(provider.GetBatteryTemperature(), 0);
    EXPECT_EQ(provider.GetDeviceTotalMemory(), 8192);  // rule B of 8192 MB
    EXPECT_EQ(provider.GetAppVersionCode(), "1.0");
}

TEST_F(LinuxDeviceInfoTest, TheManagerPicksLinuxAndKeepsItsOwnLevel) {
    DeviceInfoManager::SetConfigDeviceLevel(2);
    // The configured 2 is ignored here, while on Android the same call replaces the provider's
    // level.
    EXPECT_EQ(DeviceInfoManager::GetDeviceLevel(), 3);
    EXPECT_FALSE(DeviceInfoManager::IsAndroid());
    EXPECT_EQ(DeviceInfoManager::GetMemoryInfoThrottleTime(), -1);
    // The switches apply to the Android provider only; elsewhere the call logs an error and
    // returns.
    DeviceInfoManager::CloseFunc(true, true, true, true, true);
    EXPECT_TRUE(logs.Contains("DeviceInfoAndroid null", engine::LogType::Error));
    EXPECT_EQ(DeviceInfoManager::GetDeviceTotalMemory(), 8192);
}

TEST(LinuxProcessStatsTest, ProcessCpuUsageAndStatParsing) {
    pa::LinuxProcessStats stats;
    // Usage is measured between two calls, so this first one only sets the starting point. The
    // volatile sink stops the compiler from removing the loop that burns CPU time.
    stats.GetCpuUsage();
    volatile double sink = 0;
    for (int i = 0; i < 20000000; ++i) sink = sink + i * 0.5;
    EXPECT_GT(stats.GetCpuUsage(), 0.0);
    EXPECT_GT(stats.GetRssMemory(), 0);

    EXPECT_EQ(pa::LinuxProcessStats::ParseStatmResidentPages("2500 731 400 1 0 300 0\n"), 731);
    EXPECT_EQ(pa::LinuxProcessStats::ParseStatmResidentPages("garbage"), std::nullopt);
    // The program name may hold spaces and brackets, so fields must be counted from the last
    // closing bracket. The state letter is field 3, the numbers 1 to 18 are fields 4 to 21, and
    // the start time is field 22.
    const std::string stat = "4242 (my (odd) prog) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 987654 20 21\n";
    EXPECT_EQ(pa::LinuxProcessStats::ParseStatStartTicks(stat), 987654);
}

TEST(DeviceSystemInfoTest, SystemFilesAreParsed) {
    // 16318480 / 1024 is just over 15936, and the fraction is dropped.
    EXPECT_EQ(pa::DeviceSystemInfo::ParseMemTotalMB("MemTotal:       16318480 kB\nMemFree: 1 kB\n"), 15936);
    EXPECT_EQ(pa::DeviceSystemInfo::ParseMemTotalMB("MemFree: 1 kB\n"), std::nullopt);
    const std::string cpuinfo =
        "processor\t: 0\nmodel name\t: Example CPU @ 2.40GHz\ncpu MHz\t\t: 1197.001\n\n"
        "processor\t: 1\nmodel name\t: Example CPU @ 2.40GHz\ncpu MHz\t\t: 3400.250\n";
    // The result comes from the "cpu MHz" line of the second processor, 3400.250 cut to 3400, not
    // from the 2.40GHz in the model name.
    EXPECT_EQ(pa::DeviceSystemInfo::ParseCpuInfoMHz(cpuinfo), 3400);
    EXPECT_EQ(pa::DeviceSystemInfo::ParseCpuModel(cpuinfo), "Example CPU @ 2.40GHz");
    // Without a "model name" line, the "Hardware" line supplies the model.
    EXPECT_EQ(pa::DeviceSystemInfo::ParseCpuModel("Hardware\t: Qualcomm SM8550\n"), "Qualcomm SM8550");
    EXPECT_EQ(pa::DeviceSystemInfo::ParseOsPrettyName("NAME=\"X\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");

    // These facts come from the machine running the test, so only presence and lower bounds can be
    // checked.
    const auto facts = pa::DeviceSystemInfo::ReadFromSystem();
    EXPECT_FALSE(facts.deviceModel.empty());
    EXPECT_FALSE(facts.operatingSystem.empty());
    EXPECT_GT(facts.systemMemorySize, 0);
    EXPECT_GE(facts.processorCount, 1);
}

}  // namespace
}  // namespace perftest
