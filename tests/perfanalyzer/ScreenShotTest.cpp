// Screenshots: capture at the end of the frame, read-back, JPEG, GZip, multipart upload, the
// report's list and the game's image receivers.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Debug.h"
#include "FrameCapture.h"
#include "GameObject.h"
#include "Gzip.h"
#include "Render/AsyncGPUReadback.h"
#include "Render/ImageConversion.h"
#include "Render/ScreenRenderer.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerLog.h"
#include "Runtime/Features/PerfAnalyzerScreenShot.h"
#include "Runtime/Features/PerfAnalyzerScreenShotHost.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Screen.h"
#include "UI/Canvas.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "UI/Texture2D.h"
#include "UI/UiTypes.h"

namespace perftest {
namespace {

using Shot = pa::PerfAnalyzerScreenShot;

// Uploads answered from a script (default: the JSON string ok), through the main-thread queue.
struct FakeUploads {
    // The defaults describe a successful upload. The quotes belong to the body, since the reply is
    // expected to be a JSON string and a bare ok counts as a failure.
    struct Answer {
        long status = 200;
        std::string body = "\"ok\"";
        net::HttpError error = net::HttpError::None;
    };
    Shot::Transport Bind() {
        // The lambda keeps a pointer to this object, so the object must outlive the installed
        // transport. The fixture ensures this by clearing the override in TearDown, before its
        // members are destroyed.
        return [this](net::HttpRequest request, Shot::Completion completion) {
            requests.push_back(request);
            // Each request uses up one scripted answer, copied before it is popped. Once the
            // script is empty, every further request gets the default success.
            Answer answer = script.empty() ? Answer{} : script.front();
            if (!script.empty()) script.pop_front();
            net::HttpResponse response;
            response.status = answer.status;
            response.body = answer.body;
            response.error = answer.error;
            if (answer.error != net::HttpError::None) response.errorText = "timed out";
            // A held completion runs only when the test calls it, which lets an upload end after
            // the feature has been disposed of. Otherwise it goes through the main-thread queue,
            // so it does not run inside the send call itself.
            if (hold) {
                held.push_back([completion, response] { completion(response); });
                return;
            }
            engine::MainThread::Post([completion = std::move(completion), response] { completion(response); });
        };
    }
    std::deque<Answer> script;
    std::vector<net::HttpRequest> requests;
    bool hold = false;  // keep completions until released
    std::vector<std::function<void()>> held;
};

// The JPEG inside one upload's multipart body, unpacked; empty when the body is not as sent.
std::vector<std::uint8_t> UploadedJpeg(const net::HttpRequest& request, std::string* fileName = nullptr) {
    // Works from the outside in: the boundary comes from the Content-Type header, then the body
    // must begin with the part header and end with the closing boundary. What lies between is the
    // GZip data, which is unpacked to give the JPEG.
    std::string boundary;
    for (const auto& [name, value] : request.headers) {
        const std::string mark = "multipart/form-data; boundary=";
        if (name == "Content-Type" && value.rfind(mark, 0) == 0) boundary = value.substr(mark.size());
    }
    if (boundary.empty()) return {};
    const std::string& body = request.body;
    const std::string head = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"";
    if (body.rfind(head, 0) != 0) return {};
    const auto nameEnd = body.find('"', head.size());
    if (fileName) *fileName = body.substr(head.size(), nameEnd - head.size());
    const auto start = body.find("\r\n\r\n") + 4;
    const std::string tail = "\r\n--" + boundary + "--\r\n";
    // The size is compared first because body.size() - tail.size() is unsigned and would wrap
    // around for a body shorter than the tail.
    if (body.size() < start + tail.size() || body.compare(body.size() - tail.size(), tail.size(), tail) != 0) return {};
    const std::string packed = body.substr(start, body.size() - tail.size() - start);
    // Unpacking is limited to 16 << 20 bytes, or 16 MiB. A failed unpacking gives an empty vector,
    // just like a malformed body.
    auto jpeg = runtime::Gzip::Decompress(
        std::span(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()), std::size_t{16} << 20);
    return jpeg ? std::vector<std::uint8_t>(jpeg->begin(), jpeg->end()) : std::vector<std::uint8_t>{};
}

// rfind with position 0 can match only at the very start, so this is a prefix test that does not
// search the rest of the message. Prefixes are used because some lines go on with text that
// varies.
int Count(const std::string& type, const std::string& prefix) {
    int n = 0;
    for (const auto& m : pa::PerfAnalyzerKeyEventMessage::FrameMessages())
        n += m.messageType == type && m.messageInfo.rfind(prefix, 0) == 0;
    return n;
}

class ScreenShotTest : public FrameCaptureTest {
protected:
    // Read-back support, the screen size and the fake transport are all set before any test starts
    // the analyzer. The support flag in particular decides at the start whether the feature exists
    // at all. The 160 by 120 screen is what the pixel positions further down are worked out from.
    void SetUp() override {
        FrameCaptureTest::SetUp();
        auto facts = TestFacts();
        facts.supportsAsyncGPUReadback = true;
        pa::DeviceSystemInfo::Override(facts);
        engine::ScreenSettings screen;
        screen.width = 160;
        screen.height = 120;
        engine::Screen::Configure(screen);
        engine::UiTypes::RegisterAll();
        Shot::SetTransportOverride(uploads.Bind());
    }
    void TearDown() override {
        Shot::SetTransportOverride({});
        pa::PerfAnalyzerLog::SetErrorScreenShot({});
        FrameCaptureTest::TearDown();
    }
    // Four frames are enough here for a capture, its read-back and the posted upload answer to
    // finish. They take only 0.04 s, far less than the minute between error screenshots.
    void Frames(int n = 4) {
        for (int i = 0; i < n; ++i) FrameAt(t += 0.01);
    }
    // A screenshot asked for and carried through to the end of its upload.
    void ShootAndWait() {
        pa::PerfAnalyzerAgent::ScreenShot();
        Frames();
    }
    double t = 1.01;
    FakeUploads uploads;
};

TEST_F(ScreenShotTest, TenCapturesAReportOneAtATime) {
    StartOnMainThread();
    ASSERT_TRUE(Shot::IsInit());
    const auto period = pa::PerfAnalyzer::FrameIndex();
    pa::PerfAnalyzerAgent::ScreenShot();
    pa::PerfAnalyzerAgent::ScreenShot();  // busy: ignored, not counted
    Frames();
    ASSERT_EQ(uploads.requests.size(), 1u);
    engine::AsyncGPUReadback::InjectFailures(1);
    ShootAndWait();  // the read-back fails: a slot used, no record, no upload
    EXPECT_EQ(Count("CustomLog", "拍照失败"), 1);
    EXPECT_EQ(uploads.requests.size(), 1u);
    // Slots used so far are one success and one failed read-back, so eight of these ten calls fit
    // and the last two are refused. That makes 1 + 8 = 9 uploads from ten slots.
    for (int i = 0; i < 10; ++i) ShootAndWait();  // 8 more fit
    EXPECT_EQ(uploads.requests.size(), 9u);

    const auto list = Shot::OnGetScreenShoList();
    ASSERT_EQ(list.size(), 9u);
    std::vector<std::string> indexes;
    for (const auto& shot : list) {
        // "{time}_{player}_{index}_{random}", the player id made safe for a file name
        const auto first = shot.shotPhotoName.find('_');
        // The player part contains underscores itself, so the name cannot simply be split. The
        // time is cut off at the first underscore, and the index lies between the last two: in
        // A_Test_Phone_7____x_3_B that gives 3.
        const auto last = shot.shotPhotoName.rfind('_');
        const auto third = shot.shotPhotoName.rfind('_', last - 1);
        EXPECT_EQ(shot.shotPhotoName.substr(first + 1, third - first - 1), "Test_Phone_7____x");
        indexes.push_back(shot.shotPhotoName.substr(third + 1, last - third - 1));
    }
    EXPECT_EQ(indexes, (std::vector<std::string>{"1", "3", "4", "5", "6", "7", "8", "9", "10"}));  // 2 failed
    EXPECT_EQ(list[0].frameId, period);  // period of the request
    EXPECT_EQ(Count("Tag", "拍照"), 9);
    EXPECT_EQ(Count("CustomLog", "[PerfAnalyzer]拍照上传成功:"), 9);

    pa::PerfAnalyzer::ALLReStart();  // a new report: ten more
    EXPECT_TRUE(Shot::OnGetScreenShoList().empty());
    ShootAndWait();
    EXPECT_EQ(Shot::OnGetScreenShoList().size(), 1u);
    EXPECT_NE(Shot::OnGetScreenShoList()[0].shotPhotoName.find("_1_"), std::string::npos);
}

TEST_F(ScreenShotTest, EveryEndedUploadIsListedWhateverTheAnswer) {
    struct Case {
        FakeUploads::Answer answer;
        const char* line;  // the line the end gives
        bool customLog;    // a key event (else the engine's error log)
    };
    const std::vector<Case> cases = {
        {{200, "\"ok\""}, "[PerfAnalyzer]拍照上传成功:", true},
        {{200, "ok"}, "[PerfAnalyzer]拍照上传失败:", true},  // not the JSON string
        {{500, "\"ok\" "}, "[PerfAnalyzer]拍照上传失败:", true},
        {{0, "", net::HttpError::Timeout}, "[PerfAnalyzer] PostJsonAPI Error -- timed out", false},
    };
    StartOnMainThread();
    // The answers are queued in the order of the cases, and each pass of the loop below sends
    // exactly one upload, so every case meets its own answer.
    for (const Case& c : cases) uploads.script.push_back(c.answer);
    std::size_t listed = 0;
    for (const Case& c : cases) {
        const int ends = Count("CustomLog", "[PerfAnalyzer]拍照上传结束");
        ShootAndWait();
        EXPECT_EQ(Shot::OnGetScreenShoList().size(), ++listed) << c.line;
        EXPECT_EQ(Count("CustomLog", "[PerfAnalyzer]拍照上传结束"), ends + 1) << c.line;
        if (c.customLog) {
            EXPECT_GE(Count("CustomLog", c.line), 1) << c.line;
        } else {
            EXPECT_TRUE(logs.Contains(c.line, engine::LogType::Error));
        }
    }
    // The two are the unquoted ok and the status 500. The timeout is reported through the engine's
    // error log and adds nothing here.
    EXPECT_EQ(Count("CustomLog", "[PerfAnalyzer]拍照上传失败:"), 2);
    const auto& request = uploads.requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, pa::PerfAnalyzerURI::GeUploadImageUrl());
    EXPECT_EQ(request.timeout, Shot::kUploadTimeout);
    EXPECT_EQ(request.headers.front(), (std::pair<std::string, std::string>{"Authorization", kToken}));
}

TEST_F(ScreenShotTest, TheUploadAndTheReceiversShowTheScreenAsDrawn) {
    // Two boxes: red on the left half's top, blue at the bottom right.
    auto canvas = engine::GameObject::Create("Canvas", nullptr, engine::TransformKind::Rect);
    canvas->AddComponent<engine::Canvas>();
    const auto box = [&](const char* name, engine::Vector2 at, engine::Color color) {
        auto go = engine::GameObject::Create(name, canvas->transform(), engine::TransformKind::Rect);
        // The cast succeeds because the object was created with TransformKind::Rect; with another
        // kind of transform it would give a null pointer.
        auto rect = std::dynamic_pointer_cast<engine::RectTransform>(go->transform());
        rect->setSizeDelta({60, 40});
        rect->setAnchoredPosition(at);
        go->AddComponent<engine::Image>()->setColor(color);
    };
    box("Red", {-40, 30}, engine::Color::red());    // centre (40, 90) from the bottom left
    box("Blue", {40, -30}, engine::Color::blue());  // centre (120, 30)

    StartOnMainThread();
    std::vector<std::shared_ptr<engine::Texture2D>> images;
    pa::PerfAnalyzerAgent::SetScreenShotCallBack(
        [&](const std::shared_ptr<engine::Texture2D>& image) { images.push_back(image); });
    ShootAndWait();
    ASSERT_EQ(uploads.requests.size(), 1u);
    std::string fileName;
    const auto jpeg = UploadedJpeg(uploads.requests[0], &fileName);
    EXPECT_EQ(fileName, Shot::OnGetScreenShoList().at(0).shotPhotoName);
    const auto decoded = engine::ImageConversion::Decode(jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 160);
    ASSERT_EQ(decoded->height, 120);
    // The decoder may return three or four bytes per pixel, and the offset has to follow that:
    // with three, pixel (40, 90) starts at (90 * 160 + 40) * 3 = 43320. Alpha is filled in as 255
    // because RGB24 has none.
    const int bpp = decoded->format == engine::TextureFormat::RGB24 ? 3 : 4;
    const auto at = [&](int x, int y) {  // from the bottom left
        const std::uint8_t* p = &decoded->pixels[(static_cast<std::size_t>(y) * 160 + x) * bpp];
        return engine::Color32{p[0], p[1], p[2], 255};
    };
    struct Spot {
        int x, y;
        int r, g, b;
    };
    // The two black spots show the orientation. An image flipped top to bottom would have red at
    // (40, 30), and one mirrored left to right would have it at (120, 90). The tolerance of 40
    // allows for JPEG's loss, while the receiver's image below is compared exactly.
    for (const Spot s :
         {Spot{40, 90, 255, 0, 0}, Spot{120, 30, 0, 0, 255}, Spot{120, 90, 0, 0, 0}, Spot{40, 30, 0, 0, 0}}) {
        const auto c = at(s.x, s.y);
        EXPECT_NEAR(c.r, s.r, 40) << s.x << "," << s.y;
        EXPECT_NEAR(c.g, s.g, 40) << s.x << "," << s.y;
        EXPECT_NEAR(c.b, s.b, 40) << s.x << "," << s.y;
    }

    ASSERT_EQ(images.size(), 1u);  // one new image per capture, of the screen's size, exact pixels
    EXPECT_EQ(images[0]->width(), 160);
    EXPECT_EQ(images[0]->height(), 120);
    EXPECT_EQ(engine::Color32(images[0]->GetPixel(40, 90)), (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(images[0]->pixels().data(), engine::ScreenRenderer::framebuffer().pixels().data())
        << "the image shares the captured screen's pixels";
    ShootAndWait();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_NE(images[0], images[1]);
}

TEST_F(ScreenShotTest, TheConsoleAndEngineErrorsAskForScreenshotsToo) {
    StartOnMainThread();
    Frames();
    const std::size_t before = uploads.requests.size();  // the start's own errors may have asked for one
    pa::Message_DebugConsole::ShotScene::Send();
    Frames();
    EXPECT_EQ(uploads.requests.size(), before + 1);
    EXPECT_TRUE(engine::GameObject::Find(pa::PerfAnalyzerScreenShotHost::kObjectName));

    // Only the clock variable moves here; the jump takes effect with the next frame. It puts any
    // error screenshot from the start more than a minute back, so the first error below is allowed
    // one and the second, 0.04 s later, is not.
    t += 61;  // errors ask at most once a minute
    engine::Debug::LogError("boom");
    Frames();
    EXPECT_EQ(uploads.requests.size(), before + 2);
    engine::Debug::LogError("boom again");
    Frames();
    EXPECT_EQ(uploads.requests.size(), before + 2);

    // An upload still out when the feature goes: its end is dropped, nothing crashes.
    uploads.hold = true;
    // A direct request is not bound by the minute between error screenshots, so this one goes out
    // although an error has just used its turn.
    ShootAndWait();
    ASSERT_EQ(uploads.held.size(), 1u);
    pa::PerfAnalyzerAgent::Dispose();
    EXPECT_FALSE(engine::GameObject::Find(pa::PerfAnalyzerScreenShotHost::kObjectName));
    // Runs the completion after Dispose. It must neither touch the feature that is gone nor add an
    // entry to the list.
    for (auto& end : uploads.held) end();
    EXPECT_TRUE(Shot::OnGetScreenShoList().empty());
}

TEST_F(ScreenShotTest, NoFeatureWithoutReadBack) {
    auto facts = TestFacts();
    facts.supportsAsyncGPUReadback = false;
    // Replaces the facts given in SetUp and has to come before the start. Without read-back the
    // feature is not set up, and a request is then ignored without an upload.
    pa::DeviceSystemInfo::Override(facts);
    StartOnMainThread();
    EXPECT_FALSE(Shot::IsInit());
    ShootAndWait();
    EXPECT_TRUE(uploads.requests.empty());
}

}  // namespace
}  // namespace perftest
