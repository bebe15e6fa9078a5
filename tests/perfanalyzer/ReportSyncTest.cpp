/*
 * Checks that a report cut off by a killed app is rebuilt at the next start from the small files
 * written while it ran. A test runs some periods, takes copies of the files with Kill, puts them
 * back with Restore, damaged or whole, and starts again to see which report appears. Kill has to
 * copy before it disposes, because a clean shutdown deletes the files. The clock runs on across
 * the starts of one test. Other tests cover a failed write, the rewriting of a single file, and a
 * platform where nothing is written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FrameCapture.h"
#include "Gzip.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Report/PerfAnalyzerSaveReport.h"
#include "Runtime/Report/PerfAnalyzerSerialize.h"
#include "Runtime/Report/PerfanalyzerPersistentDataSync.h"
#include "support/TempDir.h"

namespace perftest {
namespace {

namespace fs = std::filesystem;
using pa::PerfanalyzerPersistentDataSync;
using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, Bytes>;

// The three pieces of a report: the header, the tail and the raw records. A rebuild needs all of
// them.
const char* const kSyncFiles[] = {"SyncFileMeta.txt", "SyncFileReport.txt", "SyncFileData.txt"};

// A file that is missing or cannot be opened gives an empty result, not an error.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held before. The stream is a temporary, so the file is flushed and closed
// when the statement ends.
void WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian, and the four bytes must exist: 20 08 00 00 gives 0x0820 = 2080, the size of 20
// records of 104 bytes.
std::uint32_t Int32At(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The client runs as the Android player, where the sync exists.
class ReportSyncTest : public FrameCaptureTest {
protected:
    engine::RuntimePlatform platform() const override { return engine::RuntimePlatform::Android; }
    void SetUp() override {
        FrameCaptureTest::SetUp();
        // Offline, so a rebuilt report stays in the folder and in the pending list, where the
        // tests can look at it.
        engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
    }
    fs::path folder() const { return fs::path(engine::Application::persistentDataPath()); }
    // Can be called again after Dispose: it starts one second after the last frame, so time never
    // goes back between two runs.
    void Start() {
        transport.script = {FakeTransport::Ok(R"({"feature":"4","device_level":"0","time":"0"})")};
        StartAnalyzer(t + 1.0);
        FrameAt(t = clock().Now() + 0.01);
    }
    // Closes `periods` periods (0.6 s frames).
    void Periods(int periods) {
        // The target is relative to the present index, so it works in mid-report. The index must
        // not restart on the way, or the loop would not end.
        const int target = pa::PerfAnalyzer::FrameIndex() + periods;
        while (pa::PerfAnalyzer::FrameIndex() < target) FrameAt(t += 0.6);
    }
    // What a kill leaves: the sync files as they are now (the clean shutdown then deletes them).
    Files Kill() {
        // A file that does not exist gets no entry, so the size of the map tells how many pieces
        // were there.
        Files files;
        for (const char* name : kSyncFiles) {
            if (fs::exists(folder() / name)) files[name] = ReadAll(folder() / name);
        }
        pa::PerfAnalyzerAgent::Dispose();
        for (const char* name : kSyncFiles) EXPECT_FALSE(fs::exists(folder() / name)) << name;
        return files;
    }
    // Writes only the pieces in the map. An entry that was erased stays a missing file.
    void Restore(const Files& files) {
        for (const auto& [name, bytes] : files) WriteAll(folder() / name, bytes);
    }
    std::vector<fs::path> Reports() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder())) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
        return files;
    }

    double t = 0;
};

TEST_F(ReportSyncTest, AKillAfter20PeriodsGivesOneAppKillReportOfEveryRecordAtTheNextStart) {
    Start();
    Periods(21);
    // Taken before Kill ends the run, to compare the records in memory with those on disk.
    const Bytes stored = pa::PerfAnalyzerSerialize::StoredBytes();
    const Files left = Kill();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left.at("SyncFileData.txt"), stored);
    EXPECT_TRUE(PerfanalyzerPersistentDataSync::IsWholeHeader(left.at("SyncFileMeta.txt")));
    EXPECT_TRUE(PerfanalyzerPersistentDataSync::IsWholeTail(left.at("SyncFileReport.txt")));

    Restore(left);
    Start();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    const Bytes file = ReadAll(reports[0]);
    const std::uint32_t n = Int32At(file, 0);
    EXPECT_EQ(Bytes(file.begin() + 4 + n, file.begin() + 8 + n), (Bytes{0x01, 0x00, 0x76, 0x01}));  // "v", AppKill
    // The header piece goes into the report unchanged, right up to the end of the file.
    EXPECT_EQ(Bytes(file.begin() + 8 + n, file.end()), left.at("SyncFileMeta.txt"));
    const auto body = runtime::Gzip::Decompress(std::span(file).subspan(4, n), 1 << 24);
    ASSERT_TRUE(body.has_value());
    // The unpacked body is a 4-byte length, the records and then the tail, so the tail begins at 4
    // + stored.size().
    ASSERT_EQ(Int32At(*body, 0), stored.size());
    EXPECT_EQ(Bytes(body->begin() + 4, body->begin() + 4 + static_cast<std::ptrdiff_t>(stored.size())), stored);
    EXPECT_EQ(Bytes(body->begin() + 4 + static_cast<std::ptrdiff_t>(stored.size()), body->end()),
              left.at("SyncFileReport.txt"));
    // The header and the tail count the records they were written with.
    const Bytes& tail = left.at("SyncFileReport.txt");
    // The version string takes 2 length bytes and 5 characters, so the frame count starts at
    // offset 7.
    const unsigned tailFrames = tail[7] | tail[8] << 8;  // after "0.4.5"
    const unsigned records = static_cast<unsigned>(stored.size() / 104);
    // The count may be one off in either direction: 20 records allow 19 to 21.
    EXPECT_GE(tailFrames + 1, records);
    EXPECT_LE(tailFrames, records + 1);
    // The pending list holds it, and the pieces are gone or begun anew.
    EXPECT_EQ(pa::PerfAnalyzerSaveReport::Running()->reportList(), std::vector<std::string>{reports[0].string()});
    EXPECT_TRUE(!fs::exists(folder() / "SyncFileMeta.txt") || fs::file_size(folder() / "SyncFileMeta.txt") == 0);
}

TEST_F(ReportSyncTest, WhatTheNextStartRebuildsFromTheLeftPieces) {
    struct Case {
        const char* name;
        int periods;
        // Changes the copied pieces between Kill and Restore, as if the kill had left them that
        // way.
        std::function<void(Files&)> damage;
        int rebuiltRecords;  // -1: nothing rebuilt; else the records dropped from the end
    };
    // A record that was cut short is dropped and the rest is still used. A header or tail of the
    // wrong length, or a piece that is missing, stops the whole rebuild.
    const Case cases[] = {
        {"ten periods: no header yet", 10, [](Files&) {}, -1},
        {"torn last record", 15, [](Files& f) { f["SyncFileData.txt"].resize(f["SyncFileData.txt"].size() - 5); }, 1},
        {"header cut short", 15, [](Files& f) { f["SyncFileMeta.txt"].pop_back(); }, -1},
        {"tail with a byte too many", 15, [](Files& f) { f["SyncFileReport.txt"].push_back(0); }, -1},
        {"data file gone", 15, [](Files& f) { f.erase("SyncFileData.txt"); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the report and the list of the case before must go first.
        for (const auto& report : Reports()) fs::remove(report);
        fs::remove(folder() / "perfAnalyzerList.txt");
        Start();
        Periods(c.periods);
        const int records = pa::PerfAnalyzerSerialize::StoredRecords();
        Files left = Kill();
        c.damage(left);
        Restore(left);
        Start();
        const auto reports = Reports();
        if (c.rebuiltRecords < 0) {
            EXPECT_TRUE(reports.empty());
        } else {
            ASSERT_EQ(reports.size(), 1u);
            const Bytes file = ReadAll(reports[0]);
            const auto body = runtime::Gzip::Decompress(std::span(file).subspan(4, Int32At(file, 0)), 1 << 24);
            ASSERT_TRUE(body.has_value());
            // The torn case loses 5 bytes, which leaves 99 of the last record's 104, so that
            // record is dropped. With 15 records stored, 14 * 104 = 1456 bytes remain.
            EXPECT_EQ(Int32At(*body, 0), static_cast<std::uint32_t>((records - c.rebuiltRecords) * 104));
        }
        // Whatever was left is gone or begun anew.
        for (const char* name : kSyncFiles) {
            EXPECT_TRUE(!fs::exists(folder() / name) || fs::file_size(folder() / name) == 0) << name;
        }
        // Ends the second run, so the next case starts from a stopped analyzer.
        pa::PerfAnalyzerAgent::Dispose();
    }
}

TEST_F(ReportSyncTest, TheFirstFailedWriteStopsSyncingForTheRun) {
    Start();
    Periods(3);
    auto* sync = static_cast<PerfanalyzerPersistentDataSync*>(nullptr);
    for (const auto& feature : pa::PerfAnalyzerAgent::Manager()->Features()) {
        // The manager hands out its features by base type, so the sync is found by a cast. The
        // pointer stays owned by the manager.
        if (auto* s = dynamic_cast<PerfanalyzerPersistentDataSync*>(feature.get())) sync = s;
    }
    ASSERT_NE(sync, nullptr);
    ASSERT_TRUE(sync->isStartSave());
    fs::remove(folder() / "SyncFileReport.txt");
    fs::create_directories(folder() / "SyncFileReport.txt");  // the rename over it fails
    Periods(1);
    EXPECT_TRUE(sync->isError());
    EXPECT_FALSE(sync->isStartSave());
    EXPECT_TRUE(logs.Contains("[Perfanalyzer] 数据写入失败：", engine::LogType::Error));
    // The failure also removes the data file, so no partial set is left for the next start.
    EXPECT_FALSE(fs::exists(folder() / "SyncFileData.txt"));
    fs::remove_all(folder() / "SyncFileReport.txt");

    // The blocking folder is gone by now, so writing could work again. That no file appears shows
    // that the error outlasts a restart of the report.
    pa::PerfAnalyzer::ALLReStart();
    Periods(12);
    for (const char* name : kSyncFiles) EXPECT_FALSE(fs::exists(folder() / name)) << name;
}

TEST_F(ReportSyncTest, ACleanShutdownLeavesNothingToRebuild) {
    Start();
    Periods(12);
    // All three files have to exist first, or their absence after Dispose would prove nothing.
    for (const char* name : kSyncFiles) EXPECT_TRUE(fs::exists(folder() / name)) << name;
    pa::PerfAnalyzerAgent::Dispose();
    for (const char* name : kSyncFiles) EXPECT_FALSE(fs::exists(folder() / name)) << name;
    Start();
    EXPECT_TRUE(Reports().empty());
}

// A rewritten piece holds exactly the last content written, whatever the lengths before it
// (in place while it fits one page and does not shrink, replaced otherwise).
TEST(SyncFileStreamTest, ARewrittenFileHoldsExactlyTheLastContent) {
    const std::size_t page = PerfanalyzerPersistentDataSync::DataFileStream::kInPlaceBytes;
    // Each list gives the lengths written one after the other to the same file, chosen around the
    // one-page limit and around shrinking.
    const struct {
        const char* name;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {"growing", {10, 300, 301}},
        {"the same length again", {300, 300}},
        {"shorter", {300, 12}},
        {"to empty", {40, 0}},
        {"past one page and back", {100, page + 1, page, 7}},
        {"exactly one page", {page - 1, page}},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir("sync-stream");
        const fs::path path = dir.path() / "SyncFileReport.txt";
        PerfanalyzerPersistentDataSync::DataFileStream stream;
        stream.Start(path.string(), false);
        stream.ReStart();
        Bytes last;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            // Every round uses another letter, so bytes left from an earlier one would show. After
            // 300 times 'a' and 12 times 'b', only the 12 may remain.
            last.assign(c.lengths[i], static_cast<std::uint8_t>('a' + i));
            // A true result from Add means that the write failed.
            ASSERT_FALSE(stream.Add(last)) << c.name;
        }
        EXPECT_EQ(ReadAll(path), last) << c.name;
        // Removed behind its back: the next rewrite makes the file again.
        fs::remove(path);
        ASSERT_FALSE(stream.Add(Bytes{1, 2, 3})) << c.name;
        EXPECT_EQ(ReadAll(path), (Bytes{1, 2, 3})) << c.name;
    }
}

class LinuxSyncTest : public FrameCaptureTest {};

TEST_F(LinuxSyncTest, OffMobilePlatformsNoSyncFileIsWritten) {
    StartOnMainThread();
    double t = 1.01;
    // On Android this many periods are enough for all three files, so their absence here comes
    // from the platform.
    for (int i = 0; i < 15; ++i) FrameAt(t += 0.6);
    EXPECT_FALSE(PerfanalyzerPersistentDataSync::IsInit());
    EXPECT_FALSE(fs::exists(fs::path(engine::Application::persistentDataPath()) / "SyncFileData.txt"));
}

}  // namespace
}  // namespace perftest
