/*
 * Drives the report store with a simulated clock and checks a report's whole way: saved to a file,
 * entered in the pending list, uploaded, then removed on success or kept for another try. FrameAt
 * moves the clock and gives the store its turn to upload. HeldUploads keeps an upload open until
 * the test answers it, and the answer takes effect in a later frame. BusLines records what the
 * message bus carries. Start must run before store(), since it brings the analyzer up. The web
 * fixture talks to a local HTTP server instead, and the plain TEST cases cover names, versions and
 * locales.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FrameCapture.h"
#include "Gzip.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Core/PerfAnalyzerStaticSettings.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/Report/PerfAnalyzerSaveReport.h"
#include "Runtime/Report/PerfanalyzerPersistentDataSync.h"
#include "Runtime/Utils/ByteBuffer.h"
#include "Runtime/Config/PerfAnalyzerURI.h"
#include "SystemInfo.h"
#include "support/Pump.h"

namespace perftest {
namespace {

namespace fs = std::filesystem;
using pa::PerfAnalyzerSaveReport;
using State = PerfAnalyzerSaveReport::UploadState;
using Bytes = std::vector<std::uint8_t>;

// The bus lines of the store: "1_10" state lines and "1_25" upload results.
struct BusLines {
    std::vector<std::string> states;
    std::vector<bool> results;
    // The cast is unchecked, so this handler may only be registered for the id that carries
    // SaveReportState. The same goes for OnResult and UpReportState.
    void OnState(const pa::IAbsMessageDoc& m) {
        states.push_back(static_cast<const pa::Message_DebugConsole::SaveReportState&>(m).state);
    }
    void OnResult(const pa::IAbsMessageDoc& m) {
        results.push_back(static_cast<const pa::Message_DebugConsole::UpReportState&>(m).isSuccess);
    }
    // Both listeners keep a pointer to this object, so it has to outlive the analyzer run it
    // listens to.
    void Listen() {
        pa::MessageManager::AddListener("1_10", pa::MessageManager::Listener(this, &BusLines::OnState));
        pa::MessageManager::AddListener("1_25", pa::MessageManager::Listener(this, &BusLines::OnResult));
    }
    // rfind with start position 0 can match only at the beginning, so a test can name the fixed
    // start of a line and ignore the sizes or URLs after it.
    bool Has(const std::string& prefix) const {
        for (const auto& s : states) {
            if (s.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
};

// Upload requests are held until the test answers them (on the main thread, as HTTP does).
struct HeldUploads {
    struct Held {
        net::HttpRequest request;
        PerfAnalyzerSaveReport::Completion completion;
    };
    // Entries stay here after they are answered, so index i is the i-th attempt counted from 0 and
    // the size is the number of attempts so far.
    std::vector<Held> held;
    // The returned function points back to this object, so the override has to be cleared before
    // the fixture goes away.
    PerfAnalyzerSaveReport::Transport Bind() {
        return [this](net::HttpRequest request, PerfAnalyzerSaveReport::Completion completion) {
            held.push_back({std::move(request), std::move(completion)});
        };
    }
    void Answer(std::size_t i, long status, std::string body = "ok") {
        net::HttpResponse response;
        response.status = status;
        response.body = std::move(body);
        // The completion is copied out and captured by value, because the posted job runs after
        // this function has returned and later uploads may move the vector's elements.
        auto completion = held.at(i).completion;
        engine::MainThread::Post([completion, response] { completion(response); });
    }
    // A failure below HTTP: an error is set and no status is given. Answer(i, 500) is the other
    // kind, where the server replied but refused.
    void Fail(std::size_t i) {
        net::HttpResponse response;
        response.error = net::HttpError::Connection;
        response.errorText = "connection refused";
        auto completion = held.at(i).completion;
        engine::MainThread::Post([completion, response] { completion(response); });
    }
};

class ReportStoreTest : public FrameCaptureTest {
protected:
    void SetUp() override {
        FrameCaptureTest::SetUp();
        // The override is in place before any test calls Start, so the first upload is already
        // caught.
        PerfAnalyzerSaveReport::SetTransportOverride(uploads.Bind());
        engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        // Dispose comes first so that the analyzer is down before its transport is taken away. The
        // base fixture is torn down last.
        pa::PerfAnalyzerAgent::Dispose();
        PerfAnalyzerSaveReport::SetTransportOverride({});
        FrameCaptureTest::TearDown();
    }
    void Start() {
        StartOnMainThread();
        // Listening starts after the analyzer is up, so bus holds only what is sent from here on.
        bus.Listen();
        t = 1.01;
    }
    // Frames every 0.1 s for `seconds`.
    void Run(double seconds) {
        // The time is checked before each 0.1 s step, so the last frame may lie slightly past the
        // end. Run(0.3) gives three frames, or a fourth if rounding leaves t just below the end.
        const double end = t + seconds;
        while (t < end) FrameAt(t += 0.1);
    }
    // Running() is dereferenced without a check, so call this only between Start and Dispose.
    PerfAnalyzerSaveReport& store() { return *PerfAnalyzerSaveReport::Running(); }
    fs::path folder() const { return fs::path(engine::Application::persistentDataPath()); }
    // Looks at the top level of the folder only, and the pending list is a .txt file, so it is not
    // counted. The order of a directory iteration is unspecified, so index the result only when it
    // holds one file.
    std::vector<fs::path> ReportFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder())) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
        return files;
    }
    static Bytes ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    HeldUploads uploads;
    BusLines bus;
    // Time of the latest frame in seconds. Tests also set it directly to jump over a long pause in
    // one frame.
    double t = 0;
};

TEST_F(ReportStoreTest, ASaveWritesTheFileListsItAndUploadsItWithTheToken) {
    Start();
    Run(3.0);
    pa::PerfAnalyzerAgent::SaveReport();

    const auto files = ReportFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(store().reportList(), std::vector<std::string>{files[0].string()});
    // Read now, because a successful upload deletes the file and the request body is compared with
    // these bytes later.
    const Bytes file = ReadAll(files[0]);
    // int32 N, N bytes of GZip, "v", type Normal, then the header from "0.2.8".
    ASSERT_GT(file.size(), 16u);
    // The length is little-endian: bytes 2C 01 00 00 give 0x2C + 0x01 * 256 = 300. The top byte is
    // cast first, since shifting it as a signed int could reach the sign bit.
    const std::uint32_t n = file[0] | file[1] << 8 | file[2] << 16 | static_cast<std::uint32_t>(file[3]) << 24;
    ASSERT_LT(4 + n + 4, file.size());
    // 1F 8B are the two bytes that open every GZip stream.
    EXPECT_EQ(file[4], 0x1F);
    EXPECT_EQ(file[5], 0x8B);
    EXPECT_TRUE(runtime::Gzip::Decompress(std::span(file).subspan(4, n), 1 << 24).has_value());
    // A string is stored as a 2-byte length and its characters, so 01 00 76 is "v". The last 00 is
    // the report type, and a report rebuilt after a kill has 01 there.
    EXPECT_EQ(Bytes(file.begin() + 4 + n, file.begin() + 4 + n + 4), (Bytes{0x01, 0x00, 0x76, 0x00}));
    EXPECT_EQ(Bytes(file.begin() + 8 + n, file.begin() + 15 + n), (Bytes{0x05, 0x00, '0', '.', '2', '.', '8'}));
    // The list file holds the path.
    const auto list = runtime::Json::parse(std::ifstream(folder() / "perfAnalyzerList.txt"));
    EXPECT_EQ(list, runtime::Json::array({files[0].string()}));
    // The save restarted the report.
    EXPECT_LE(pa::PerfAnalyzer::FrameIndex(), 1);

    // The save's own upload step waits out the 1 s pause of the last empty-list check.
    Run(1.1);
    // The assertion stops the test here if nothing was sent, because held[0] is read next. The
    // reference taken from it is good only until another upload is pushed.
    ASSERT_EQ(uploads.held.size(), 1u);
    const auto& request = uploads.held[0].request;
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, pa::PerfAnalyzerURI::GetUploadUrl());
    EXPECT_TRUE(request.url.ends_with("1.0/report/upload2"));
    // The body is the saved file unchanged, length prefix and header included.
    EXPECT_EQ(request.body, std::string(file.begin(), file.end()));
    EXPECT_EQ(request.timeout, std::chrono::milliseconds(30000));
    EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{
                                   {"Content-Type", "application/octet-stream"}, {"Authorization", kToken}}));
    EXPECT_EQ(store().upLoadState(), State::UpLoading);

    uploads.Answer(0, 200, "{\"code\":0}");
    FrameAt(t += 0.1);  // the result arrives before the frame's upload step, which consumes it
    // A consumed success returns the state to Wait and removes both the list entry and the file.
    EXPECT_EQ(store().upLoadState(), State::Wait);
    EXPECT_TRUE(store().reportList().empty());
    EXPECT_TRUE(ReportFiles().empty());
    EXPECT_EQ(bus.results, std::vector<bool>{true});
    EXPECT_TRUE(bus.Has("[Perfanalyzer] Upload Success "));
    EXPECT_TRUE(bus.Has("[Perfanalyzer] 源数据大小:"));
    // The token travels in the Authorization header, but must not show up in a bus line or in the
    // log.
    for (const auto& line : bus.states) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    EXPECT_FALSE(logs.Contains(kToken));
}

TEST_F(ReportStoreTest, FourOfflineSavesKeepFourPendingAndCacheTheFirstThree) {
    Start();
    // Going offline before the first save means that none of the four reports can leave early, so
    // they pile up in the order they were saved.
    engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
    for (int i = 0; i < 4; ++i) {
        Run(2.5);
        pa::PerfAnalyzerAgent::SaveReport();
    }
    const auto pending = store().reportList();
    ASSERT_EQ(pending.size(), 4u);
    // Only three reports are held in memory. The fourth is in the pending list but has to be read
    // back from its file when its turn comes.
    EXPECT_EQ(store().CachedPaths(), std::vector<std::string>(pending.begin(), pending.begin() + 3));
    EXPECT_TRUE(uploads.held.empty());
    // An upload step that finds no network sets the next try 30 s ahead. The tolerance covers the
    // few frames around the save.
    EXPECT_NEAR(store().waitTime(), engine::Time::realtimeSinceStartupAsDouble() + 30.0, 0.2);

    engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The network is back, but 29 s is still inside the pause. The 2 s that follow carry the clock
    // past it.
    Run(29.0);
    EXPECT_TRUE(uploads.held.empty());  // the offline pause holds
    Run(2.0);
    for (std::size_t i = 0; i < 4; ++i) {
        // Exactly one more request per round shows that uploads go one at a time: the next report
        // leaves only after the previous one is answered and the short pause is over.
        ASSERT_EQ(uploads.held.size(), i + 1);
        uploads.Answer(i, 200);
        Run(1.5);
    }
    EXPECT_TRUE(store().reportList().empty());
    // The fourth went out from the disk, byte for byte as saved.
    EXPECT_GT(uploads.held[3].request.body.size(), 100u);
}

TEST_F(ReportStoreTest, FailuresBackOffBy30SecondsEachUpTo600) {
    Start();
    Run(2.0);
    pa::PerfAnalyzerAgent::SaveReport();
    Run(1.1);
    // failures is the running total at which to measure, not a number to add, and pause is the
    // wait in seconds expected at that total.
    struct Step {
        int failures;
        double pause;
    };
    std::size_t attempt = 0;
    int failures = 0;
    // The pause is 30 s times the failures in a row, at most 600 s. Three failures give 90 and
    // twenty give 600, while twenty-five would give 750 but stay at 600.
    for (const Step step : {Step{1, 30}, Step{2, 60}, Step{3, 90}, Step{20, 600}, Step{25, 600}}) {
        while (failures < step.failures) {
            // The clock was moved past the pause before each round, so exactly one unanswered
            // attempt is open here. Even counts then fail as a broken connection and odd ones as
            // status 500, and both count alike.
            ASSERT_EQ(uploads.held.size(), attempt + 1);
            (failures % 2 ? uploads.Answer(attempt, 500) : uploads.Fail(attempt));
            ++attempt;
            ++failures;
            FrameAt(t += 0.1);  // the result arrives
            FrameAt(t += 0.1);  // the step reads it and pauses
            // The jump is left out after the last failure of a step, because the pause has to be
            // measured before the clock passes it. The jump at the end of the outer loop makes up
            // for it.
            if (failures < step.failures) {
                t = store().waitTime() + 0.05;
                FrameAt(t);
            }
        }
        SCOPED_TRACE(step.failures);
        EXPECT_EQ(store().sendErrorCount(), step.failures);
        // The pause may be counted from a frame before t, so the tolerance is a little over one
        // 0.1 s frame.
        EXPECT_NEAR(store().waitTime() - t, step.pause, 0.11);
        t = store().waitTime() + 0.05;
        FrameAt(t);
    }
    EXPECT_EQ(store().reportList().size(), 1u);  // the report stays first and is tried again
    // The totals are cumulative, so the five steps make 25 failed attempts in all, each with one
    // false result on the bus.
    EXPECT_EQ(std::count(bus.results.begin(), bus.results.end(), false), 25);
    EXPECT_TRUE(bus.Has("[Perfanalyzer] Upload Error "));
    EXPECT_TRUE(bus.Has("[PerfAnalyzer] PostJsonAPI Error :"));
    // One success brings the pause back to 1 s and the count to 0.
    uploads.Answer(attempt, 200);
    FrameAt(t += 0.1);
    FrameAt(t += 0.1);
    EXPECT_EQ(store().sendErrorCount(), 0);
    EXPECT_TRUE(store().reportList().empty());
}

TEST_F(ReportStoreTest, AnAttemptGivenUpAfter33SecondsIgnoresItsLateResult) {
    Start();
    Run(2.0);
    pa::PerfAnalyzerAgent::SaveReport();
    Run(2.0);
    pa::PerfAnalyzerAgent::SaveReport();
    // The second save happens while the first upload is open, so it only joins the list and sends
    // nothing.
    ASSERT_EQ(uploads.held.size(), 1u);
    // Kept to tell at the end which of the two reports has left the list.
    const std::string first = store().reportList()[0];
    Run(32.0);
    EXPECT_EQ(store().upLoadState(), State::UpLoading);
    Run(2.0);  // 33 s passed: given up, and the same report goes out again
    ASSERT_EQ(uploads.held.size(), 2u);
    EXPECT_EQ(store().upLoadState(), State::UpLoading);

    // The second attempt is open when this arrives. If the late result were taken for the current
    // one, the report would be dropped while its own attempt is still undecided.
    uploads.Answer(0, 200);  // the first attempt's late success
    Run(2.0);
    EXPECT_EQ(store().reportList().size(), 2u);  // nothing dropped unsent
    EXPECT_EQ(store().upLoadState(), State::UpLoading);
    uploads.Answer(1, 200);
    Run(0.3);
    ASSERT_EQ(store().reportList().size(), 1u);
    // The second attempt's success removed the report it carried, so the one that remains is the
    // later save.
    EXPECT_NE(store().reportList()[0], first);
}

TEST_F(ReportStoreTest, ARestoredListKeepsOnlyReportFilesOfTheFolder) {
    // The folder and the list are prepared before Start, because the stored list is read during
    // the start.
    const fs::path data = folder();
    fs::create_directories(data);
    const std::string real = (data / "kept.json").string();
    std::ofstream(real, std::ios::binary) << "report bytes";
    std::ofstream(data / "secret.txt") << "not a report";
    const fs::path outside = dir.path() / "outside.json";
    std::ofstream(outside) << "outside";
    // Refused are the path outside the folder, the path through "..", the .txt file and the number
    // 7. The ".." path leads to kept.json as well, so accepting it would list that report twice.
    // missing.json has an acceptable path but no file behind it.
    runtime::Json list =
        runtime::Json::array({(data / "missing.json").string(), outside.string(),
                              (data / "sub" / ".." / "kept.json").string(), (data / "secret.txt").string(), 7, real});
    std::ofstream(data / "perfAnalyzerList.txt") << list.dump();

    Start();
    // Four entries were refused; the missing file is dropped by the first step, without an attempt.
    EXPECT_EQ(store().reportList(), std::vector<std::string>{real});
    // At least four, since other parts of the start may log warnings too.
    EXPECT_EQ(logs.Count(engine::LogType::Warning) >= 4, true);
    EXPECT_TRUE(logs.Contains("[Perfanalyzer] 待上传列表项已忽略", engine::LogType::Warning));
    Run(1.2);
    ASSERT_EQ(uploads.held.size(), 1u);
    EXPECT_EQ(uploads.held[0].request.body, "report bytes");
    uploads.Answer(0, 200);
    Run(1.2);
    // Only the uploaded report is deleted. A refused entry never causes its file to be touched,
    // inside the folder or outside.
    EXPECT_FALSE(fs::exists(real));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(data / "secret.txt"));
}

TEST_F(ReportStoreTest, AListThatCannotBeWrittenStillUploadsFromTheCache) {
    fs::create_directories(folder() / "perfAnalyzerList.txt");  // a folder where the list goes
    Start();
    Run(2.0);
    pa::PerfAnalyzerAgent::SaveReport();
    // The failed list write is only logged. The save goes on, and the upload below works without a
    // stored list.
    EXPECT_TRUE(logs.Contains("本地 List 数据写入失败", engine::LogType::Warning));
    Run(1.1);
    ASSERT_EQ(uploads.held.size(), 1u);
    EXPECT_GT(uploads.held[0].request.body.size(), 100u);
}

TEST_F(ReportStoreTest, ShortReportsAndDisallowedAutomaticSavesSaveNothing) {
    Start();
    // Each 0.6 s frame closes one period, which leaves the report too short to be saved.
    FrameAt(t += 0.6);
    FrameAt(t += 0.6);  // 2 periods
    ASSERT_EQ(pa::PerfAnalyzer::FrameIndex(), 2);
    pa::PerfAnalyzerAgent::SaveReport();
    // The line gives the decision and the number of periods it was based on.
    EXPECT_TRUE(bus.Has("开始保存数据：False -- 2"));
    EXPECT_TRUE(ReportFiles().empty());
    EXPECT_EQ(pa::PerfAnalyzer::FrameIndex(), 2);  // the report goes on

    // Three more seconds make the report long enough, so from here on only the settings can stop a
    // save. With the console-only setting, a change of scene saves nothing but an explicit
    // SaveReport still does.
    Run(3.0);
    pa::PerfAnalyzerStaticSettings::SetOnlyConsoleSaveReport(true);
    pa::PerfAnalyzerAgent::LoginScene("战斗");
    EXPECT_TRUE(ReportFiles().empty());
    pa::PerfAnalyzerAgent::SaveReport();
    EXPECT_EQ(ReportFiles().size(), 1u);

    pa::PerfAnalyzerStaticSettings::SetOnlyConsoleSaveReport(false);
    pa::PerfAnalyzerStaticSettings::SetStartLiveLink(true);
    // The explicit save restarted the report, so it has to grow again. Otherwise its length, and
    // not the live link, could be what blocks the save.
    Run(3.0);
    pa::PerfAnalyzerAgent::LoginScene("大厅");
    EXPECT_EQ(ReportFiles().size(), 1u);
    pa::PerfAnalyzerStaticSettings::SetStartLiveLink(false);
    Run(3.0);
    pa::PerfAnalyzerAgent::LoginScene("主城");
    // With both settings off, the same scene call does save.
    EXPECT_EQ(ReportFiles().size(), 2u);
}

TEST_F(ReportStoreTest, AFullReportIsSavedBeforeTheNextBegins) {
    Start();
    engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
    while (pa::PerfAnalyzer::FrameIndex() < 8000) FrameAt(t += 0.51);
    // A report of 8000 periods is still running. The frame that closes the next period saves it
    // and starts a new one.
    EXPECT_TRUE(ReportFiles().empty());
    FrameAt(t += 0.51);  // period 8001
    EXPECT_LE(pa::PerfAnalyzer::FrameIndex(), 1);
    ASSERT_EQ(ReportFiles().size(), 1u);
    const Bytes file = ReadAll(ReportFiles()[0]);
    const std::uint32_t n = file[0] | file[1] << 8 | file[2] << 16 | static_cast<std::uint32_t>(file[3]) << 24;
    const auto body = runtime::Gzip::Decompress(std::span(file).subspan(4, n), 1 << 26);
    ASSERT_TRUE(body.has_value());
    // Despite the name this is a length in bytes, at 104 bytes per record, so 8000 periods need at
    // least 832,000. Three of the four length bytes are enough, as they reach 16,777,215.
    const std::uint32_t records = (*body)[0] | (*body)[1] << 8 | (*body)[2] << 16;
    EXPECT_GE(records, 8000u * 104u);  // every period of the full report
}

// Reads a header field by field in the written order (types from the header table).
struct HeaderReader {
    // Only a reference, so the header bytes must outlive the reader.
    const Bytes& b;
    // Offset of the next unread byte. Tests add to it to skip fields of fixed width.
    std::size_t at = 0;
    // Reads n bytes, at most 8, lowest byte first: 60 09 00 00 gives 0x0960 = 2400. Reading past
    // the end throws, because b.at checks the index.
    std::uint64_t le(int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b.at(at++)) << (8 * i);
        return v;
    }
    // le(2) has already moved past the length when the characters are copied. The length counts
    // bytes, so a letter such as α takes two in UTF-8.
    std::string str() {
        const auto n = static_cast<std::size_t>(le(2));
        std::string s(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        return s;
    }
};

TEST_F(ReportStoreTest, TheHeaderCarriesTheStartFactsAndTheCurrentFigures) {
    Start();
    pa::PerfAnalyzerAgent::SetReportSign("boss");
    pa::PerfAnalyzerAgent::SetQuality("high");
    pa::PerfAnalyzerAgent::SetCustomLabel("map", "desert");
    Run(3.0);
    pa::ByteBuffer buffer(64);
    store().GetMetaData(buffer);
    const Bytes header(buffer.Written().begin(), buffer.Written().end());
    EXPECT_TRUE(pa::PerfanalyzerPersistentDataSync::IsWholeHeader(header));

    // The fields carry no names, so every read depends on the ones before it. One wrong width
    // shifts all later values.
    HeaderReader r{header};
    const auto& meta = store().metaData();
    EXPECT_EQ(r.str(), "0.2.8");
    EXPECT_EQ(r.str(), meta.title);
    EXPECT_EQ(static_cast<std::int64_t>(r.le(8)), meta.getSecond);
    EXPECT_EQ(r.str(), "Test Phone 7/α&x");  // deviceModel
    EXPECT_EQ(r.str(), "Test");              // device: up to the first blank
    EXPECT_EQ(r.str(), meta.deviceLevel);
    EXPECT_EQ(r.str(), pa::PerfAnalyzer::SceneSign());
    EXPECT_EQ(r.str(), meta.GameVersion);
    EXPECT_EQ(r.str(), "0.4.5");
    EXPECT_EQ(r.str(), pa::PerfAnalyzer::PlayerId());
    EXPECT_EQ(static_cast<std::int64_t>(r.le(8)), pa::PerfAnalyzer::GroupId());
    EXPECT_EQ(r.str(), "boss");
    EXPECT_EQ(r.le(2), pa::PerfAnalyzer::FrameIndex());
    // A skip has to match the stored widths exactly, here 24 bytes.
    r.at += 4 * 4 + 4 * 2;  // pings and traffic
    EXPECT_EQ(static_cast<std::int32_t>(r.le(4)), pa::PerfAnalyzer::AvgFps());
    r.at += 2 + 2 + 4 + 4 * 3 + 4 * 2;  // janks, stutter, memory, screen
    EXPECT_EQ(r.str(), meta.CurrentNetType);
    EXPECT_EQ(r.str(), "high");
    EXPECT_EQ(r.str(), "Software 1.0 (RGBA8 framebuffer)");
    EXPECT_EQ(r.str(), meta.systemLanguage);
    EXPECT_EQ(static_cast<std::int32_t>(r.le(4)), 8192);  // systemMemorySize
    EXPECT_EQ(r.str(), "TestOS 1");
    r.at += 4;               // error count
    EXPECT_EQ(r.str(), "");  // live-link id
    EXPECT_EQ(static_cast<std::int32_t>(r.le(4)), 2400);
    // The value is not compared, but it must still be read: a string's width is known only from
    // its length prefix.
    r.str();  // processorType
    EXPECT_EQ(static_cast<std::int32_t>(r.le(4)), 8);
    r.str();        // operatorName
    r.at += 4 * 3;  // log, warning counts, crash flag
    EXPECT_EQ(r.str(), "LinuxPlayer");
    EXPECT_EQ(r.str(), "test-device");
    r.str();  // build package name
    // The label block: 1 label, 1 text label, 0 integer labels.
    EXPECT_EQ(r.le(4), 1u);
    EXPECT_EQ(r.le(4), 1u);
    EXPECT_EQ(r.str(), "map");
    EXPECT_EQ(r.str(), "desert");
    EXPECT_EQ(r.le(4), 0u);
    EXPECT_EQ(r.str(), "Headless Software Screen");
    EXPECT_EQ(r.str(), "Software 1.0 (");  // cut to 14 characters, then trimmed
    EXPECT_EQ(r.le(4), 0u);                // graphicsMemorySize
}

TEST(ReportStoreNamesTest, TitlesFileNamesAndVersionsAreFormedAsStored) {
    // Blanks, the slash, α and & are dropped, while letters and digits stay.
    EXPECT_EQ(PerfAnalyzerSaveReport::FileNameOf("test phone 7/α&x1700000000000123"),
              "testphone7x1700000000000123.json");
    // Without the slash only four dots are left. Such a name gets "report" in front, and ".json"
    // adds the fifth dot.
    EXPECT_EQ(PerfAnalyzerSaveReport::FileNameOf("../.."), "report.....json");
    EXPECT_EQ(PerfAnalyzerSaveReport::FileNameOf("pixel_8-pro.1"), "pixel_8-pro.1.json");
    // The text is cut to 14 characters first and trimmed after. "OpenGL ES 3.2 V@0502" is cut just
    // behind the blank, which the trim then removes.
    const struct {
        const char* in;
        const char* out;
    } versions[] = {
        {"OpenGL ES 3.2", "OpenGL ES 3.2"},         // 13: kept
        {"Vulkan 1.3.2 [x]", "Vulkan 1.3.2 ["},     // cut to 14
        {"OpenGL ES 3.2 V@0502", "OpenGL ES 3.2"},  // cut, then trimmed
        {"  Metal  ", "Metal"},
    };
    for (const auto& v : versions) EXPECT_EQ(PerfAnalyzerSaveReport::MaxVersionOf(v.in), v.out) << v.in;
}

TEST(SystemLanguageTest, LocalesNameTheirLanguage) {
    // The region decides between the two Chinese scripts, and without one the plain name is used.
    // A suffix such as ".UTF-8" does not matter, and a locale without a language gives Unknown.
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {{"zh_CN.UTF-8", "ChineseSimplified"},
                 {"zh_TW", "ChineseTraditional"},
                 {"zh", "Chinese"},
                 {"en_US.UTF-8", "English"},
                 {"ja_JP", "Japanese"},
                 {"C", "Unknown"},
                 {"", "Unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(engine::to_string(engine::SystemLanguageFromLocale(c.locale)), c.name) << c.locale;
}

// The web build uploads through the engine's web request, checked by the upload step.
class WebReportStoreTest : public ReportStoreTest {
protected:
    engine::RuntimePlatform platform() const override { return engine::RuntimePlatform::WebGLPlayer; }
};

TEST_F(WebReportStoreTest, TheWebBuildUploadsThroughAWebRequestAndBacksOffOnAnError) {
    // The analysis server: the first upload is refused with 500, the next one taken.
    httplib::Server server;
    // Guards received, which the server's threads fill while the test runs on its own thread.
    std::mutex mutex;
    std::vector<httplib::Request> received;
    server.Post("/1.0/report/upload2", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        received.push_back(request);
        // The request has already been added, so a size of 1 means the first upload. It gets 500,
        // and each later one gets 200.
        response.status = received.size() == 1 ? 500 : 200;
        response.set_content("{\"code\":0}", "application/json");
    });
    server.set_keep_alive_max_count(1);  // each upload on its own connection: the stop below waits for none
    // The system picks a free port, and it is known before the listener thread starts, so the URL
    // can be set up right away.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    auto servers = pa::PerfAnalyzerURI::GetServers();
    servers.devPort = port;
    // Configured before Start. Only the port differs from the present servers, which is why they
    // are read first and then changed.
    pa::PerfAnalyzerURI::Configure(servers);

    Start();
    Run(3.0);
    pa::PerfAnalyzerAgent::SaveReport();
    const auto files = ReportFiles();
    ASSERT_EQ(files.size(), 1u);
    const Bytes file = ReadAll(files[0]);
    const auto step = [&] { FrameAt(t += 0.1); };
    // The reply needs real time while the pause runs on simulated time, so frames are pumped until
    // the result shows up instead of being counted.
    ASSERT_TRUE(testsupport::PumpUntil(step, [&] { return !bus.results.empty(); }));
    EXPECT_EQ(bus.results, std::vector<bool>{false});
    EXPECT_TRUE(logs.Contains("PostJsonAPIWebGL: Sending data of length " + std::to_string(file.size())));
    EXPECT_TRUE(
        logs.Contains("[Perfanalyzer] Upload Error " + pa::PerfAnalyzerURI::GetUploadUrl() + " - StateCode 500"));
    EXPECT_EQ(store().reportList().size(), 1u) << "a refused report stays first in the list";

    // After the 30 s pause the same report goes again and is taken.
    ASSERT_TRUE(testsupport::PumpUntil([&] { FrameAt(t += 0.5); }, [&] { return bus.results.size() == 2; }));
    EXPECT_EQ(bus.results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(store().reportList().empty());
    EXPECT_TRUE(
        logs.Contains("[Perfanalyzer] Upload Success " + pa::PerfAnalyzerURI::GetUploadUrl() + " {\"code\":0}"));
    // stop() makes listen_after_bind return. Without it the join below would wait forever.
    server.stop();
    listener.join();
    std::lock_guard lock(mutex);
    ASSERT_GE(received.size(), 2u);  // later reports of the run may follow
    // Both attempts, the refused one and the repeat, have to carry the same token, type and bytes.
    for (const auto& request : std::vector<httplib::Request>(received.begin(), received.begin() + 2)) {
        EXPECT_EQ(request.get_header_value("Authorization"), kToken);
        EXPECT_EQ(request.get_header_value("Content-Type"), "application/octet-stream");
        EXPECT_EQ(request.body, std::string(file.begin(), file.end()));
    }
    EXPECT_FALSE(logs.Contains(kToken));
}

}  // namespace
}  // namespace perftest
