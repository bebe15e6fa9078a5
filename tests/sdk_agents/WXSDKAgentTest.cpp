/*
 * Drives the agent and looks at the places where its work ends up: callbacks, preferences, the
 * copy buffer, the log, the gallery and the account back end. Recording doubles take the place of
 * the gallery and the back end, so a test can read what was passed on. Callbacks are checked right
 * after the call with no frame run in between, which also pins down that these answers are
 * synchronous. The agent is a shared instance, so a test that changes its fields puts them back.
 */
#include "WXSDKAgent.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AgentsFixture.h"
#include "GameLifecycleAgent.h"
#include "GameObject.h"
#include "GallerySaver.h"
#include "IMGUI/GUIUtility.h"
#include "LinuxGallerySaver.h"
#include "PlayerPrefs.h"
#include "Render/RenderTexture.h"
#include "Screen.h"
#include "TolvaAccount/BaseAccountSDK.h"
#include "TolvaAccount/TolvaAccountSDKAgent.h"

namespace agentstest {
namespace {

using zantrel::WXSDKAgent;

// Keeps what the agent hands to the gallery. A non-empty failure text makes every save throw
// before anything is recorded, so the lists hold successful saves only.
class RecordingSaver final : public android::GallerySaver {
public:
    explicit RecordingSaver(std::string failure = {}) : failure_(std::move(failure)) {}
    std::string SaveImageToAlbum(std::span<const uint8_t> png, const std::string& fileName) override {
        if (!failure_.empty()) throw std::runtime_error(failure_);
        names.push_back(fileName);
        sizes.push_back(png.size());
        return fileName;
    }
    std::vector<std::string> names;
    std::vector<size_t> sizes;

private:
    std::string failure_;
};

class WXSDKAgentTest : public AgentsTest {
protected:
    void SetUp() override {
        AgentsTest::SetUp();
        // The captures are clamped to and centred in this size, so the expected numbers below
        // depend on 1080 x 1920. It is set after the base fixture's own setup.
        engine::Screen::SetResolution(1080, 1920, false);
    }
    WXSDKAgent& agent() { return WXSDKAgent::Instance(); }
};

TEST_F(WXSDKAgentTest, FixedAnswersComeBeforeTheCallReturnsAndStorageIsThePreferences) {
    std::vector<std::string> heard;
    agent().Login([&](const std::string& text) { heard.push_back("login:" + text); });
    agent().InitSDK([&](int code) { heard.push_back("init:" + std::to_string(code)); });
    agent().ScanCode([&](const std::string&) { heard.push_back("scanned"); },
                     [&](const std::string& e) { heard.push_back(e); });
    agent().ShowShareImageMenu(
        "", "", [&] { heard.push_back("shared"); }, [&](const std::string& e) { heard.push_back(e); });
    agent().VibrateShort([&] { heard.push_back("stub"); });
    agent().CheckUpdate([&](bool) { heard.push_back("stub"); });
    // The exact list proves two things at once: the four answers came in call order, and the
    // callbacks that push "stub" were not run.
    EXPECT_EQ(heard, (std::vector<std::string>{"login:", "init:0", "暂不支持扫码", "暂不支持"}));
    EXPECT_EQ(agent().GetEnvVersionSync(), "release");

    EXPECT_FALSE(agent().StorageHasKeySync("k"));
    // The second argument is the answer for a missing key: 7 here, but 3 further down once the key
    // has been stored.
    EXPECT_EQ(agent().StorageGetIntSync("k", 7), 7);
    agent().StorageSetIntSync("k", 3);
    agent().StorageSetStringSync("s", "v");
    EXPECT_TRUE(agent().StorageHasKeySync("k"));
    EXPECT_EQ(agent().StorageGetIntSync("k", 7), 3);
    EXPECT_EQ(agent().StorageGetStringSync("s", "d"), "v");
    // Reading past the agent shows that its storage writes to the preferences under the same key,
    // with no prefix added.
    EXPECT_EQ(engine::PlayerPrefs::GetString("s"), "v");

    agent().SetClipboardData("grintax://invite?pid=secret-ish");
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "grintax://invite?pid=secret-ish");
    // The log gets the length of the text (31 characters here) and not the text itself, since
    // clipboard data may be private.
    EXPECT_TRUE(logs.Contains("设置剪贴板数据: 31"));
    EXPECT_FALSE(logs.Contains("secret-ish"));
}

TEST_F(WXSDKAgentTest, NoFontTheMenuButtonWhereItIsAndAPixelRatioOfMinusOne) {
    bool answered = false;
    // The callback must run even though there is no font; a caller that waits for it would
    // otherwise hang. The separate flag is needed because the check inside the lambda proves
    // nothing if it is not called.
    agent().GetFont([&](std::shared_ptr<engine::Font> font) {
        answered = true;
        EXPECT_EQ(font, nullptr);
    });
    EXPECT_TRUE(answered);

    auto go = engine::GameObject::CreateWith<engine::RectTransform>("MenuButton");
    auto button = std::dynamic_pointer_cast<engine::RectTransform>(go->transform());
    ASSERT_TRUE(button);
    button->setPosition({120.0f, -35.5f, 2.0f});
    // The position comes back unchanged, z included: the 16 is not added to any axis. A null
    // button gives the zero vector.
    EXPECT_EQ(agent().AdjustMenuButtonPosition(button, 16.0f), engine::Vector3(120.0f, -35.5f, 2.0f));
    EXPECT_EQ(agent().AdjustMenuButtonPosition(nullptr, 16.0f), engine::Vector3());
    engine::Object::DestroyImmediate(go);

    // The values at creation, and then a scene 1000 high at ratio 2.
    struct Case {
        double base, sceneHeight, target, expected;
    };
    // With both fields at -1 every target lies above the scene height, so the base ratio -1 comes
    // back. With ratio 2 and height 1000, targets of 1500 and 1000 keep 2, while 500 is half the
    // height and halves the ratio to 1.
    for (const Case& c : {Case{-1, -1, 1, -1}, Case{-1, -1, 1920, -1}, Case{-1, -1, 0.5, -1}, Case{2, 1000, 1500, 2},
                          Case{2, 1000, 1000, 2}, Case{2, 1000, 500, 1}}) {
        agent().basePixelRatio = c.base;
        agent().baseSceneHight = c.sceneHeight;
        EXPECT_DOUBLE_EQ(agent().GetPixelRatio(c.target), c.expected)
            << c.base << " " << c.sceneHeight << " " << c.target;
    }
    // These are fields of the shared instance, so the values of creation are restored for whatever
    // uses it next.
    agent().basePixelRatio = agent().baseSceneHight = -1;
}

TEST_F(WXSDKAgentTest, TheCaptureRoundsHalfToEvenAndIsClampedToTheScreen) {
    struct Case {
        float x, y, scale;
        int width, height;  // 0: onFail
    };
    // Each side is multiplied by the scale and then rounded, a half going to the even neighbour:
    // 100.5 gives 100, but 101.5 gives 102 and 3.5 gives 4. A width of 5000 is cut to the screen's
    // 1080 while the height stays 100. A side that rounds to 0 (0.4) or is negative (scale -1)
    // makes the capture fail.
    const std::vector<Case> cases = {
        {100.5f, 2, 1, 100, 2},    {101.5f, 3.5f, 1, 102, 4}, {200, 100, 0.5f, 100, 50},
        {5000, 100, 1, 1080, 100}, {0.4f, 5, 1, 0, 0},        {10, 10, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        std::shared_ptr<engine::Texture2D> got;
        std::string failure;
        agent().CaptureCenterTempFile(
            {c.x, c.y}, c.scale,
            [&](const std::string& path, std::shared_ptr<engine::Texture2D> t) {
                // Success hands over the texture alone; the path stays empty.
                EXPECT_EQ(path, "");
                got = t;
            },
            [&](const std::string& e) { failure = e; });
        if (c.width == 0) {
            EXPECT_FALSE(got);
            EXPECT_FALSE(failure.empty());
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(got->width(), c.width);
        EXPECT_EQ(got->height(), c.height);
        EXPECT_EQ(got->format(), engine::TextureFormat::RGB24);
    }
}

TEST_F(WXSDKAgentTest, TheCaptureReadsTheCentreOfWhatIsShown) {
    // Every pixel of a 1080 x 1920 picture tells where it is.
    auto shown = std::make_shared<engine::RenderTexture>(1080, 1920);
    ASSERT_TRUE(shown->Create());
    // Red and green hold the low bytes of x and y, blue holds the rest: x / 256 is at most 4 and y
    // / 256 at most 7, so blue stays within 71 and no two pixels share a colour. For example (490,
    // 959) becomes (234, 191, 19). Alpha is 255 because an RGB24 capture has no alpha to read
    // back.
    auto at = [](int x, int y) {
        return engine::Color32(static_cast<uint8_t>(x % 256), static_cast<uint8_t>(y % 256),
                               static_cast<uint8_t>(x / 256 * 16 + y / 256), 255);
    };
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x)
            shown->pixels()[static_cast<size_t>(y) * 1080 + static_cast<size_t>(x)] = at(x, y);
    engine::RenderTexture::setActive(shown);
    std::shared_ptr<engine::Texture2D> got;
    agent().CaptureCenterTempFile(
        {100.5f, 2}, 1, [&](const std::string&, std::shared_ptr<engine::Texture2D> t) { got = t; }, nullptr);
    // Reset before the assertions: a failing ASSERT leaves the test at once and would keep this
    // picture active.
    engine::RenderTexture::setActive(nullptr);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->width(), 100);
    ASSERT_EQ(got->height(), 2);
    const auto pixels = got->GetPixels32();
    // The 100 x 2 area starts at x = (1080 - 100) / 2 = 490 and y = (1920 - 2) / 2 = 959. Index 0
    // is its first pixel and index 199 = 1 * 100 + 99 its last, at (589, 960), so both corners
    // together fix the offset and the row order.
    EXPECT_EQ(pixels[0], at(490, 959));
    EXPECT_EQ(pixels[199], at(589, 960));
}

TEST_F(WXSDKAgentTest, SavesThroughTheGalleryToolAndReportsEveryFailure) {
    auto saver = std::make_shared<RecordingSaver>();
    android::NativeClassOverride swap(android::GallerySaver::kClassName, saver);
    std::vector<std::string> heard;
    auto ok = [&] { heard.push_back("ok"); };
    auto fail = [&](const std::string& e) { heard.push_back(e); };
    agent().SaveImageToPhotosAlbum("", nullptr, ok, fail);
    // A null image is turned down before the gallery tool is reached.
    EXPECT_TRUE(saver->names.empty());
    auto texture = std::make_shared<engine::Texture2D>(4, 3, engine::TextureFormat::RGB24, false);
    agent().SaveImageToPhotosAlbum("", texture, ok, fail);
    agent().SaveImageToPhotosAlbum("", texture, ok, fail);
    EXPECT_EQ(heard, (std::vector<std::string>{"图片为空", "ok", "ok"}));
    // The fixture's device clock: 2024-03-09 16:00:00 UTC, in local time.
    const std::string name =
        "Pelko_" + zantrel::TimeUtil::ConvertSecondsToDateString(kNowSeconds, "yyyyMMdd_HHmmss") + ".png";
    // The name has a resolution of one second and the clock stands still, so both saves ask for
    // the same name. Keeping the two files apart is left to the gallery tool.
    EXPECT_EQ(saver->names, (std::vector<std::string>{name, name}));

    heard.clear();
    android::NativeClassOverride failing(android::GallerySaver::kClassName,
                                         std::make_shared<RecordingSaver>("disk full"));
    agent().SaveImageToPhotosAlbum("", texture, ok, fail);
    // The tool's exception does not leave the agent; its text becomes the argument of the failure
    // callback.
    EXPECT_EQ(heard, std::vector<std::string>{"disk full"});
}

// With no override in place the local gallery does the saving. It gets the same name twice and
// must add "_1" to the second file instead of overwriting the first.
TEST_F(WXSDKAgentTest, TheLocalGallerySavesBothImagesOfOneSecond) {
    auto texture = std::make_shared<engine::Texture2D>(4, 3, engine::TextureFormat::RGB24, false);
    int saved = 0;
    for (int i = 0; i < 2; ++i)
        agent().SaveImageToPhotosAlbum(
            "", texture, [&] { ++saved; }, nullptr);
    EXPECT_EQ(saved, 2);
    const auto album = android::LinuxGallerySaver::DefaultAlbum();
    const std::string stem = "Pelko_" + zantrel::TimeUtil::ConvertSecondsToDateString(kNowSeconds, "yyyyMMdd_HHmmss");
    EXPECT_TRUE(std::filesystem::exists(album / (stem + ".png")));
    EXPECT_TRUE(std::filesystem::exists(album / (stem + "_1.png")));
}

// Records only the mini game calls, joined with "|" so that empty arguments stay visible. The list
// is held by reference and has to outlive the back end.
class RecordingBackEnd final : public zantrel::BaseAccountSDK {
public:
    explicit RecordingBackEnd(std::vector<std::string>& calls) : calls_(calls) {}
    void InitSDK(bool) override {}
    void Login(LoginCallback) override {}
    void Logout() override {}
    void RevokeFreezeTime() override {}
    void FetchAnnouncement(AnnouncementCallback) override {}
    void OpenWechatMiniGame(const std::string& name, const std::string& originId, const std::string& path) override {
        calls_.push_back(name + "|" + originId + "|" + path);
    }

private:
    std::vector<std::string>& calls_;
};

TEST_F(WXSDKAgentTest, TheCustomerMiniGameOpensWithTheReleaseAppIdAndTheUid) {
    std::vector<std::string> calls;
    zantrel::TolvaAccountSDKAgent::ResetForTests();
    zantrel::TolvaAccountSDKAgent::SetBackEndMaker([&calls] { return std::make_shared<RecordingBackEnd>(calls); });
    zantrel::GameLifecycleAgent::JumpCustomerMiniGame("123");
    // Before Init there is no back end to pass the jump to, so it is dropped without an error and
    // is not repeated later: the list below holds one entry.
    EXPECT_TRUE(calls.empty());
    zantrel::TolvaAccountSDKAgent::Instance().Init(false);
    zantrel::GameLifecycleAgent::JumpCustomerMiniGame("123");
    // Name and original id are left empty; the path alone carries the app id and the player's uid.
    EXPECT_EQ(calls, std::vector<std::string>{"||pages/index/index?app_id=1000000001&game_uid=123"});
    // The maker and the back end refer to the local list, so they must be gone before it is.
    zantrel::TolvaAccountSDKAgent::ResetForTests();
}

}  // namespace
}  // namespace agentstest
