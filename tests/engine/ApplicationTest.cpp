#include <cstdlib>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class ApplicationTest : public EngineTest {};
}  // namespace

TEST_F(ApplicationTest, DefaultDataFolderFollowsXdgAndIsCreatedOnFirstUse) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
    Application::Configure(ApplicationSettings{});
    auto expected = dir.path() / "xdg" / "grintax";
    EXPECT_FALSE(std::filesystem::exists(expected));
    EXPECT_EQ(Application::persistentDataPath(), expected.string());
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(ApplicationTest, PlatformFacts) {
    struct Case {
        RuntimePlatform platform;
        bool mobile;
    };
    for (auto c : {Case{RuntimePlatform::Android, true}, Case{RuntimePlatform::IPhonePlayer, true},
                   Case{RuntimePlatform::LinuxPlayer, false}, Case{RuntimePlatform::WebGLPlayer, false}}) {
        ApplicationSettings s;
        s.platform = c.platform;
        Application::Configure(s);
        EXPECT_EQ(Application::isMobilePlatform(), c.mobile) << to_string(c.platform);
    }
    Application::Reset();
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_GE(Application::processorCount(), 1);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

TEST_F(ApplicationTest, OpenUrlGoesThroughTheHandler) {
    Application::OpenURL("https://example.invalid/a");
    EXPECT_TRUE(logs.Contains("OpenURL: https://example.invalid/a", LogType::Log));
    std::vector<std::string> opened;
    Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(Application::OpenURL("https://example.invalid/b"));
    // Whoever calls, only an absolute web address reaches the platform's opener.
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Application::OpenURL("intent://x\n[forged]"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/b"}));
    EXPECT_TRUE(logs.Contains("未打开: intent://x\\n[forged]", LogType::Error));
}

TEST_F(ApplicationTest, ScreenResolutionChangesWidthButNotTheDisplay) {
    EXPECT_EQ(Screen::width(), 2400);
    EXPECT_EQ(Screen::height(), 1080);
    Screen::SetResolution(Mathf::TruncToInt(2400 * 0.8f), Mathf::TruncToInt(1080 * 0.8f), true);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 864);
    EXPECT_EQ(Screen::currentResolution().width, 2400);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1920, 864));
}

TEST(ProfilerTest, ResidentMemoryGrowsWithTouchedPages) {
    auto before = Profiler::GetTotalAllocatedMemoryLong();
    EXPECT_GT(before, 0);
    EXPECT_GE(Profiler::GetTotalReservedMemoryLong(), before);
    // Above the allocator's largest mmap threshold, so the pages are fresh.
    std::vector<char> block(64 << 20, 1);
    EXPECT_GE(Profiler::GetTotalAllocatedMemoryLong() - before, static_cast<std::int64_t>(block.size()) * 3 / 4);
}
