/*
 * Checks the device figures against a made-up tree of proc, sys and data folders, so that the
 * expected numbers do not depend on the machine. Each test writes the files it needs under a
 * temporary root and asks an object built on that root for its figures. The files are read when a
 * figure is asked for, so a test can change them between two calls. Some figures also depend on
 * earlier calls: the five-minute memory figure and the processor rate both remember the last
 * reading.
 */
#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <random>
#include <unistd.h>
#include <string>

#include "AnalyzerDeviceInfo.h"

namespace {

// The scratch folder is made anew for each test, so files and remembered readings do not leak from
// one to the next.
class AnalyzerDeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.emplace("adi");
        root = scratch->path();
        std::filesystem::create_directories(root / "proc" / "self");
        std::filesystem::create_directories(root / "sys");
        std::filesystem::create_directories(root / "data");
    }
    void TearDown() override { scratch.reset(); }
    void Write(const std::filesystem::path& relative, const std::string& text) {
        std::filesystem::create_directories((root / relative).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the next call. Writing the same path again replaces the old content.
        std::ofstream(root / relative) << text;
    }
    android::AnalyzerDeviceInfo Info() {
        return android::AnalyzerDeviceInfo({root / "proc", root / "sys", root / "data"});
    }

    std::optional<testsupport::TempDir> scratch;
    std::filesystem::path root;
};

TEST_F(AnalyzerDeviceInfoTest, FiguresComeFromTheFixtureTree) {
    // The Rss line comes first, so the figure has to be picked by its label and not by its place.
    Write("proc/self/smaps_rollup", "55d0-7ffd ---p 00000000 00:00 0 [rollup]\nRss: 9000 kB\nPss: 7340 kB\n");
    Write("proc/meminfo", "MemTotal:       16384000 kB\nMemFree: 1 kB\n");
    Write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Test CPU 3000\n");
    Write("sys/class/power_supply/AC/type", "Mains\n");
    Write("sys/class/power_supply/BAT0/type", "Battery\n");
    Write("sys/class/power_supply/BAT0/temp", "312\n");
    Write("sys/class/thermal/thermal_zone0/type", "acpitz\n");
    Write("sys/class/thermal/thermal_zone0/temp", "27000\n");
    Write("sys/class/thermal/thermal_zone1/type", "x86_pkg_temp\n");
    Write("sys/class/thermal/thermal_zone1/temp", "55500\n");
    auto info = Info();
    EXPECT_EQ(info.getTotalPss(), 7340);
    EXPECT_EQ(info.getTotalPss5min(), 7340);
    // The file counts in kB and the result is in bytes, whereas the Pss figures above stay in kB.
    EXPECT_EQ(info.getTotalMemory_meminfo(), 16384000LL * 1024);
    EXPECT_EQ(info.getSoC(), "Test CPU 3000");
    // The file holds tenths of a degree: 312 is 31.2, cut to 31. The supply is chosen by its type,
    // since the mains adapter is listed too.
    EXPECT_EQ(info.GetBatteryTemperature(), 31);
    // Thousandths of a degree here: 55500 is 55.5, cut to 55. The first zone would have given 27.
    EXPECT_EQ(info.GetCpuTemperature(), 55);  // the processor's zone, not the first
    // Storage is that of the real disk under the scratch folder, so only its sign and order can be
    // checked.
    EXPECT_GT(info.getSystemStorage(), 0);
    EXPECT_LE(info.getSystemStorage_avail(), info.getSystemStorage());
    EXPECT_EQ(info.getSDCardStorage(), 0);
}

// The sampler asks for both figures in a row: the second gives the first's reading instead of
// walking the mappings again, and follows each new reading.
TEST_F(AnalyzerDeviceInfoTest, TheFiveMinuteFigureIsTheLastReading) {
    auto info = Info();
    Write("proc/self/smaps_rollup", "Pss: 7340 kB\n");
    EXPECT_EQ(info.getTotalPss5min(), 7340);  // no reading yet: reads
    Write("proc/self/smaps_rollup", "Pss: 8000 kB\n");
    EXPECT_EQ(info.getTotalPss5min(), 7340);
    EXPECT_EQ(info.getTotalPss(), 8000);
    EXPECT_EQ(info.getTotalPss5min(), 8000);
    std::filesystem::remove(root / "proc/self/smaps_rollup");
    // A failed reading gives 0, and the five-minute figure follows it instead of holding on to
    // 8000.
    EXPECT_EQ(info.getTotalPss(), 0);
    EXPECT_EQ(info.getTotalPss5min(), 0);
}

TEST_F(AnalyzerDeviceInfoTest, MissingFilesGiveZero) {
    // The folders exist but are empty. Each figure falls back to zero or to an empty string, and
    // none of the calls throws.
    auto info = Info();
    EXPECT_EQ(info.getTotalPss(), 0);
    EXPECT_EQ(info.GetBatteryTemperature(), 0);
    EXPECT_EQ(info.GetCpuTemperature(), 0);
    EXPECT_FLOAT_EQ(info.getCpuRate(), 0.0f);
    EXPECT_EQ(info.getSoC(), "");
}

TEST_F(AnalyzerDeviceInfoTest, CpuRateIsSinceProcessStartThenSinceTheLastCall) {
    // Fields after the name; utime (14) and stime (15) in clock ticks, start (22) in ticks after boot.
    const auto stat = [](int utime) {
        // The name contains a space, so splitting the whole line on spaces would shift every later
        // field by one. Fields have to be counted from the closing bracket.
        std::string s = "42 (a b) S";
        for (int i = 4; i <= 22; ++i) {
            s += " ";
            if (i == 14)
                s += std::to_string(utime);
            else if (i == 15)
                s += "100";
            else if (i == 22)
                s += "1000";
            else
                s += "0";
        }
        return s + "\n";
    };
    // The tick rate differs between systems, so the expected values are derived from it.
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    Write("proc/self/stat", stat(300));
    // Up 10 s after the start, with 400 ticks of processor time.
    Write("proc/uptime", std::to_string(1000.0 / hz + 10.0) + " 0\n");
    auto info = Info();
    // With 100 ticks a second, 400 ticks are 4 s of processor time over 10 s of life, which is 40
    // %.
    EXPECT_NEAR(info.getCpuRate(), 400.0 / hz / 10.0 * 100.0, 0.5);
    Write("proc/self/stat", stat(300));
    // The ticks have not moved since the last call, so the rate is 0 and not the 40 % since the
    // start.
    EXPECT_FLOAT_EQ(info.getCpuRate(), 0.0f);  // nothing used since
}

}  // namespace
