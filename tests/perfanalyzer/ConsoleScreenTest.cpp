// The debug console of a running analyzer, driven through the UI driver as a person would (taps on
// the floating button and the tabs) and read through the screen text view, page by page.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ConsoleFixture.h"
#include "Debug.h"
#include "UI/ScreenTextView.h"

namespace perftest {
namespace {

const std::string kConsole = "[Perfanalyzer]UI_Root/BaseLayer/UIDebugConsole(Clone)";

class ConsoleScreenTest : public PerfTest {
protected:
    void SetUp() override {
        PerfTest::SetUp();
        SetUpConsoleScene();
    }
    void TearDown() override {
        if (pa::ViewManager::Instance()) pa::Message_DebugConsole::ClosePerfanalyzerUI::Send();
        PerfTest::TearDown();
        pa::Message_DebugConsole::InitUICallBack = nullptr;
    }
    // Frames at 60 a second for `seconds` of play (the analyzer's periods are half a second).
    void Play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) FrameAt(clock().Now() + 1.0 / 60.0);
    }
    // Taps the control and plays on until the tap is through.
    void Tap(const std::string& control) {
        const auto tapped = engine::UiDriver::Click(kConsole + "/" + control);
        ASSERT_TRUE(tapped) << tapped.error;
        for (int i = 0; i < 10 && !engine::UiDriver::idle(); ++i) FrameAt(clock().Now() + 1.0 / 60.0);
        ASSERT_TRUE(engine::UiDriver::idle());
    }
    // The view's line of one text: `  <path under the root>  Text "<content>"`.
    static std::string TextLine(const std::string& screen, const std::string& path) {
        const std::string key = "/" + path + "  Text \"";
        const auto at = screen.find(key);
        if (at == std::string::npos) return "<no " + path + ">";
        const auto begin = at + key.size();
        return screen.substr(begin, screen.find('\n', begin) - begin);
    }
};

TEST_F(ConsoleScreenTest, EachPageShowsItsOwnTextsOnTheScreen) {
    StartAnalyzer(-1, true);
    for (int i = 0; i < 60 && !engine::UiDriver::Find(kConsole + "/TitleBox/BtnOpen"); ++i) Play(1.0 / 60);
    Play(1.0);
    std::string screen = engine::ScreenTextView::Render();
    ASSERT_NE(screen.find("[Perfanalyzer]UI_Root"), std::string::npos) << screen;
    EXPECT_TRUE(std::regex_match(TextLine(screen, "TitleBox/BtnOpen/Text"),
                                 std::regex(R"(FPS [0-9.]+\\nFrame [0-9]+\\n Error [0-9]+")")))
        << screen;
    EXPECT_EQ(screen.find("ConsoleBox/"), std::string::npos) << "collapsed:\n" << screen;

    struct Page {
        const char* tab;  // "": the floating button opens the frame-rate page
        const char* text;
        std::vector<const char*> shows;
    };
    const Page pages[] = {
        {"", "ConsoleBox/Pages/FpsConsole/TxtInfo", {"Jank：", "[CPU 信息] 使用率："}},
        {"Information", "ConsoleBox/TxtInfo", {"基础信息  版本：", "【设备模型】:Test Phone 7/α&x"}},
        {"SaveReport", "ConsoleBox/Pages/SaveReportConsole/TxtInfo", {"报告协议版本:0.4.5"}},
        {"Self", "ConsoleBox/Pages/SelfConsole/TxtInfo", {"总耗时："}},
    };
    for (const Page& page : pages) {
        Tap(*page.tab ? std::string("ConsoleBox/Tabs/Btn") + page.tab : "TitleBox/BtnOpen");
        Play(1.5);  // the next periods fill the page
        screen = engine::ScreenTextView::Render();
        const std::string text = TextLine(screen, page.text);
        for (const char* expected : page.shows)
            EXPECT_NE(text.find(expected), std::string::npos) << (*page.tab ? page.tab : "Fps") << ": " << text;
    }

    // The log page: its filter captions count the lines, its counter shows the page.
    for (int i = 0; i < 20; ++i) engine::Debug::Log("[Game] line " + std::to_string(i));
    Tap("ConsoleBox/Tabs/BtnLog");
    Play(0.5);  // past the redraw's wait
    screen = engine::ScreenTextView::Render();
    std::smatch count;
    const std::string caption = TextLine(screen, "ConsoleBox/Pages/LogConsole/BtnLogCheck/Text");
    ASSERT_TRUE(std::regex_match(caption, count, std::regex(R"(Log \[([0-9]+)\]")"))) << caption;
    const int lines = std::stoi(count[1].str());
    EXPECT_GE(lines, 20);
    EXPECT_TRUE(std::regex_match(TextLine(screen, "ConsoleBox/Pages/LogConsole/BtnCustomCheck/Text"),
                                 std::regex(R"(Custom \[[0-9]+\]")")));
    const int pageCount = (lines + pa::LogConsole::DisplayCount - 1) / pa::LogConsole::DisplayCount;
    EXPECT_EQ(TextLine(screen, "ConsoleBox/Pages/LogConsole/TxtPageInfo"),
              std::to_string(pageCount) + "/" + std::to_string(pageCount) + "\"");
}

}  // namespace
}  // namespace perftest
