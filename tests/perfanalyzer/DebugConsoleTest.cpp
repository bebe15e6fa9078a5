// The analyzer's debug console: shell, widgets and pages built from the shipped templates.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "IMGUI/GUIUtility.h"
#include "PlayerPrefs.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Network/NetworkMessageBox.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnCheck.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnComponent.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChart.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChartBox.h"
#include "Runtime/UI/Scripts/View/UIRoot.h"
#include "Content/Resources.h"
#include "UI/Button.h"
#include "UI/EventTrigger.h"
#include "UI/Image.h"
#include "UI/InputField.h"
#include "UI/RectTransform.h"
#include "UI/ScreenTextView.h"
#include "UI/Text.h"

namespace perftest {
namespace {

using pa::UIDebugConsole;
using State = UIDebugConsole::ShowState;

// A missing label gives a marker text, so a comparison fails with a readable message instead of a
// null access.
std::string TextOf(const std::shared_ptr<engine::Text>& text) { return text ? text->text() : "<none>"; }

// --- shell ---------------------------------------------------------------------------------------

TEST_F(ConsoleTest, CustomButtonsAnnouncedWhileTheTemplateLoadsAppearInOrder) {
    // Opens by hand rather than through OpenConsole, because the test needs the moment before the
    // template is up.
    Msg::InitUICallBack();
    ASSERT_FALSE(console());  // the template arrives on a later frame
    // No page exists yet to take these, so they wait in the view's own customDataList. They move
    // to the page when it is built, in the order sent, and the last check finds the view's list
    // empty.
    Msg::FpsCustomBtn::Send("first", nullptr);
    Msg::FpsCustomBtn::Send("second", nullptr);
    for (int i = 0; i < 10 && !console(); ++i) Frames(1);
    ASSERT_TRUE(console());
    // The entries alone would be there without this; their button objects are made only once the
    // page shows.
    TapOpen();
    auto fps = page<pa::FpsConsole>();
    ASSERT_TRUE(fps);
    ASSERT_EQ(fps->customDataList().size(), 2u);
    EXPECT_EQ(fps->customDataList()[0].name, "first");
    EXPECT_EQ(fps->customDataList()[1].name, "second");
    ASSERT_TRUE(fps->customDataList()[1].btn);
    EXPECT_EQ(TextOf(fps->customDataList()[1].btn->TxtName), "second");
    EXPECT_TRUE(pa::ViewManager::Instance()->Get<pa::DebugConsoleView>()->customDataList().empty());
}

TEST_F(ConsoleTest, TheRootIsACanvasAboveTheGameWhoseOwnEventSystemStaysOffBesideTheScenes) {
    OpenConsole();
    auto* manager = pa::ViewManager::Instance();
    ASSERT_TRUE(manager->rootObject());
    EXPECT_EQ(manager->rootObject()->name(), "[Perfanalyzer]UI_Root");
    // The scene already has an event system from SetUpConsoleScene, so the root's own one must
    // stay inactive beside it.
    EXPECT_FALSE(manager->uiRoot()->eventSystemObj->activeSelf());
    EXPECT_EQ(console()->transform()->parent(), manager->uiRoot()->BaseLayer());
    EXPECT_EQ(manager->layerData().at("DebugConsole"), pa::UIRootEnum::Base);
    // Collapsed: only the title box.
    EXPECT_FALSE(console()->ConsoleBox->activeSelf());
    EXPECT_EQ(console()->features().size(), 6u);
}

TEST_F(ConsoleTest, ClosingAndOpeningAgainBuildsANewRootWithEmptyPages) {
    OpenConsole();
    // Leaves a frame record and a button behind in the first console, so that the second one can
    // be seen to start without them.
    SendFps(1, 30.0f);
    Msg::FpsCustomBtn::Send("tag", nullptr);
    // Holding the old root and shell keeps their addresses in use, so the inequality checks below
    // cannot be upset by a new object at the same address.
    auto oldRoot = pa::ViewManager::Instance()->rootObject();
    auto oldShell = console();
    Msg::ClosePerfanalyzerUI::Send();
    EXPECT_EQ(pa::ViewManager::Instance(), nullptr);
    // The root's end is checked one frame after closing, while the view manager is gone at once.
    Frames(1);
    EXPECT_FALSE(engine::IsAlive(oldRoot));
    // A listener left over here would keep an old page receiving frame data next to the new
    // console.
    EXPECT_EQ(pa::MessageManager::ListenerCount(Msg::FpsData::kId), 0u);

    OpenConsole();
    EXPECT_NE(pa::ViewManager::Instance()->rootObject(), oldRoot);
    EXPECT_NE(console(), oldShell);
    EXPECT_TRUE(page<pa::FpsConsole>()->customDataList().empty());
    SendFps(7, 42.5f);
    // The rate is printed without trailing zeros, 42.5 but 40, and the error count turns from
    // white to red once it is above zero.
    EXPECT_EQ(TextOf(console()->TxtOpen), "FPS 42.5\nFrame 7\n <color=#FFFFFF>Error 0</color>");
    Msg::DebugErrorLog::Send(3);
    SendFps(8, 40.0f);
    EXPECT_EQ(TextOf(console()->TxtOpen), "FPS 40\nFrame 8\n <color=#FF0000>Error 3</color>");
}

TEST_F(ConsoleTest, AShortTapOpensTheFpsPageAndALongPressOnlyDrags) {
    OpenConsole();
    auto shell = console();
    const engine::Vector3 start = shell->TitleBoxTran->position();

    shell->BtnOpenDownEvent(true);
    // At 0.3 s the release no longer counts as a tap, so the console stays hidden.
    clock().Advance(0.3);
    shell->BtnOpenDownEvent(false);
    EXPECT_EQ(shell->showState(), State::Hide);
    EXPECT_FALSE(shell->ConsoleBox->activeSelf());

    TapOpen();
    EXPECT_EQ(shell->showState(), State::Fps);
    EXPECT_TRUE(shell->ConsoleBox->activeSelf());
    EXPECT_FALSE(shell->BtnBoxShow->gameObject()->activeSelf());
    // Opening moves the title box to a fixed place, so its earlier position has to be remembered
    // for hiding.
    EXPECT_EQ(shell->TitleBoxTran->anchoredPosition(), engine::Vector2(-420.0f, 195.0f));
    EXPECT_TRUE(page<pa::FpsConsole>()->isEnabled());

    // Hiding puts the title box back where it stood.
    shell->BtnHideConsloe->Press();
    EXPECT_EQ(shell->showState(), State::Hide);
    EXPECT_FALSE(shell->ConsoleBox->activeSelf());
    EXPECT_EQ(shell->TitleBoxTran->position(), start);
}

TEST_F(ConsoleTest, TheSelfPanelIsSwitchedOnlyOnEnteringAndLeavingTheSelfPage) {
    OpenConsole();
    BusRecorder bus({Msg::SelfInfoEnabled::kId});
    auto shell = console();
    TapOpen();
    shell->BtnMemory->Press();
    shell->BtnSelf->Press();
    shell->BtnSelf->Press();
    shell->BtnLog->Press();
    shell->BtnNetwork->Press();
    shell->BtnSelf->Press();
    shell->BtnHideConsloe->Press();
    // Memory sends nothing, the first Self sends true and the repeated Self nothing. Log sends
    // false, Network nothing, the return to Self true, and hiding the console false.
    EXPECT_EQ(bus.selfEnabled, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ConsoleTest, TheExitPanelShowsOnlyOnTheExitPageAndEachPageTextIsWrittenOnce) {
    OpenConsole();
    auto shell = console();
    TapOpen();
    EXPECT_FALSE(shell->CloseBoxGameObj->activeSelf());
    shell->BtnClose->Press();
    EXPECT_TRUE(shell->CloseBoxGameObj->activeSelf());
    // This text field belongs to the shell and is shared by several pages, so each switch must
    // replace or empty what the last page wrote.
    EXPECT_EQ(TextOf(shell->TxtInfo), "【退出分析】完全退出 perf-analyzer 性能分析工具");
    shell->BtnInformation->Press();
    EXPECT_FALSE(shell->CloseBoxGameObj->activeSelf());
    EXPECT_EQ(TextOf(shell->TxtInfo).rfind("<color=#00ff11>基础信息  版本：", 0), 0u);
    EXPECT_NE(TextOf(shell->TxtInfo).find("【设备模型】:" + TestFacts().deviceModel), std::string::npos);
    EXPECT_TRUE(shell->isLockUpdate());
    shell->BtnRender->Press();
    EXPECT_NE(TextOf(shell->TxtInfo).find("2020 版本后有开发 API 后续补充"), std::string::npos);
    shell->BtnLog->Press();
    // The log page has its own widgets and leaves the shared text empty.
    EXPECT_EQ(TextOf(shell->TxtInfo), "");
}

TEST_F(ConsoleTest, TheRecordButtonAlternatesClearAndSave) {
    OpenConsole();
    BusRecorder bus({Msg::ClearReport::kId, Msg::SaveReport::kId});
    auto shell = console();
    for (int i = 0; i < 3; ++i) shell->OnBtnRecordClick();
    // The two ids alternate, so three clicks begin and end with the same one. The icon is green
    // after an odd number of clicks and grey after an even one.
    EXPECT_EQ(bus.sent, (std::vector<std::string>{"1_19", "1_4", "1_19"}));
    EXPECT_EQ(shell->ImgRecord->color(), engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    shell->OnBtnRecordClick();
    EXPECT_EQ(shell->ImgRecord->color(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(ConsoleTest, AMissingViewTemplateLeavesTheViewOpeningWithAnError) {
    // Points the resource root at the test's own directory, where the view template is not found.
    engine::Resources::SetRoot(dir.path());
    Msg::InitUICallBack();
    Frames(3);
    // Put back before the first check, so that a failing assertion cannot leave later tests
    // without their templates.
    engine::Resources::SetRoot({});
    EXPECT_TRUE(logs.Contains("OpenASync 失败:DebugConsole", engine::LogType::Error));
    auto view = pa::ViewManager::Instance()->Get<pa::DebugConsoleView>();
    ASSERT_TRUE(view);
    // The failed load does not remove the view; it stays in the manager in the Opening state.
    EXPECT_EQ(view->OpenState(), pa::ViewBase::OpenStateEnum::Opening);
}

// --- widgets -------------------------------------------------------------------------------------

TEST_F(ConsoleTest, ACheckBoxInitialisedManyTimesHasOneClickEntryAndClearRemovesIt) {
    OpenConsole();
    auto memory = page<pa::MemoryConsole>();
    auto check = std::make_shared<pa::BtnCheck>();
    auto object = engine::GameObject::Create("Check");
    object->AddComponent(check);
    int clicks = 0;
    // Each call replaces the callback and reuses the one trigger entry. Adding an entry per call
    // would make the loop below count 3 clicks instead of 1.
    for (int i = 0; i < 3; ++i) check->AddClickCallBack([&clicks] { ++clicks; });
    auto trigger = object->GetComponent<engine::EventTrigger>();
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->triggers().size(), 1u);
    engine::PointerEventData data;
    // Invokes every entry there is, so a duplicate would show in the count as well as in the size.
    for (auto& entry : trigger->triggers()) entry.callback.Invoke(data);
    EXPECT_EQ(clicks, 1);
    check->Clear();
    EXPECT_TRUE(trigger->triggers().empty());
    // After Clear, Init must be able to register the entry again.
    check->Init();
    EXPECT_EQ(trigger->triggers().size(), 1u);
}

TEST_F(ConsoleTest, AReleaseAwayFromAPressedButtonStillClicks) {
    OpenConsole();
    auto shell = console();
    int presses = 0, releases = 0, clicks = 0;
    shell->BtnShot->AddOnDownUp([&](bool down) { (down ? presses : releases)++; });
    shell->BtnShot->AddOnClick([&] { ++clicks; });
    // The added 10 tells the cases apart: only the second callback gives 10, both together would
    // give 11, and only the first would give 1.
    shell->BtnShot->AddOnClick([&] { clicks += 10; });  // replaces the first
    // The button sits inside this box, so the box must be shown before the button has a place on
    // the screen that can be pressed.
    shell->BtnBoxObject->SetActive(true);
    Frames(2);
    const std::string path = "[Perfanalyzer]UI_Root/BaseLayer/UIDebugConsole(Clone)/TitleBox/BtnBoxObject/BtnShot";
    const auto from = engine::UiDriver::ScreenPointOf(path);
    ASSERT_TRUE(from);
    // Presses on the button and lets go far away from it; the release and the click must still
    // reach the button where the press began.
    ASSERT_TRUE(engine::UiDriver::Drag(*from, engine::Vector2(1200.0f, 50.0f), 3));
    // The driver plays the gesture over several frames, so frames are run until it is idle, ten at
    // most.
    for (int i = 0; i < 10 && !engine::UiDriver::idle(); ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(clicks, 10);
}

// --- frame-rate page -----------------------------------------------------------------------------

TEST_F(ConsoleTest, EighteenCustomButtonsFillTwoRowsOfNineAndTheNineteenthIsRefused) {
    OpenConsole();
    TapOpen();
    // The ids run from 0 to 18; the last one finds the list full and is refused with an error,
    // leaving 18 entries.
    for (int i = 0; i < 19; ++i) Msg::FpsCustomBtn::Send("b" + std::to_string(i), nullptr);
    auto fps = page<pa::FpsConsole>();
    ASSERT_EQ(fps->customDataList().size(), 18u);
    EXPECT_TRUE(logs.Contains("自定义按钮超出可显示的最大数量：18", engine::LogType::Error));
    struct Case {
        int index;
        float x, y;
    };
    // The corners of the grid: columns are 110 apart and rows 75. Index 8 lies at -435 + 8 * 110 =
    // 445, index 9 starts the second row at 40 - 75 = -35, and index 17 ends it at 445.
    for (const Case c : {Case{0, -435, 40}, Case{8, 445, 40}, Case{9, -435, -35}, Case{17, 445, -35}}) {
        const auto& btn = fps->customDataList()[static_cast<std::size_t>(c.index)].btn;
        ASSERT_TRUE(btn) << c.index;
        EXPECT_EQ(btn->transform()->localPosition(), engine::Vector3(c.x, c.y, 0.0f)) << c.index;
        EXPECT_TRUE(btn->gameObject()->activeSelf());
    }
}

TEST_F(ConsoleTest, ButtonsAreMadeOnlyWhenThePageShowsAndRenamesNeedAButton) {
    OpenConsole();
    BusRecorder bus({Msg::SetTag::kId});
    std::vector<int> called;
    // The page is still hidden, so these three become entries with ids 0 to 2 but without button
    // objects.
    Msg::FpsCustomBtn::Send("a", nullptr);
    Msg::FpsCustomBtn::Send("b", nullptr);
    Msg::FpsCustomBtn::Send("c", [&called](int id) { called.push_back(id); });
    auto fps = page<pa::FpsConsole>();
    EXPECT_FALSE(fps->customDataList()[2].btn);
    // A known id without a button gets a different error from an unknown id. The name is not kept
    // for later either: after opening, the button still reads c.
    Msg::ChangeFpsCustomBtnName::Send(2, "early");
    EXPECT_TRUE(logs.Contains("这个 ID 的按钮尚未创建 ID：2", engine::LogType::Error));
    // One below the first id, one past the last, and the maximum count itself.
    for (int id : {-1, 3, 18}) {
        // Cleared each round so that an error from the previous id cannot satisfy the check.
        logs.Clear();
        Msg::ChangeFpsCustomBtnName::Send(id, "x");
        EXPECT_TRUE(logs.Contains("没有这个 btn ID：" + std::to_string(id), engine::LogType::Error)) << id;
    }
    TapOpen();
    ASSERT_TRUE(fps->customDataList()[2].btn);
    EXPECT_EQ(TextOf(fps->customDataList()[2].btn->TxtName), "c");
    Msg::ChangeFpsCustomBtnName::Send(2, "renamed");
    EXPECT_EQ(TextOf(fps->customDataList()[2].btn->TxtName), "renamed");
    engine::PointerEventData data;
    // Calls the release handler directly. It sends the tag with the current name, not the one
    // first announced, and then calls the callback with the button's id.
    fps->customDataList()[2].btn->OnUpCallBack(data);
    fps->customDataList()[0].btn->OnUpCallBack(data);  // no callback: still tags
    EXPECT_EQ(bus.tags, (std::vector<std::string>{"renamed", "a"}));
    EXPECT_EQ(called, (std::vector<int>{2}));
}

TEST_F(ConsoleTest, TheFpsPageColoursJanksRedAndWritesItsTextOnlyWhileShown) {
    OpenConsole();
    auto holder = std::dynamic_pointer_cast<pa::FpsConsoleUI>(console()->GetConsoleUI("FpsConsole"));
    ASSERT_TRUE(holder);
    // Sent while the page is hidden: the chart takes the value, but the text is not written.
    SendFps(1, 20.0f, true);
    EXPECT_EQ(TextOf(holder->TxtInfo), "");
    TapOpen();
    SendFps(2, 50.0f, false);
    const auto& columns = holder->DrawChart->chartBoxList();
    // New values enter at column 0 and push older ones on, so the green column is the second
    // message and the red one behind it is the jank sent while hidden.
    EXPECT_EQ(columns[0]->points[0]->color(), engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(columns[1]->points[0]->color(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The counts 1 and 2 are the fixed arguments of SendFps.
    EXPECT_EQ(TextOf(holder->TxtInfo).rfind("Jank：<color=#00ff11>1</color>, BigJank：<color=#00ff11>2</color>", 0),
              0u);
    EXPECT_NE(TextOf(holder->TxtInfo).find("\n[CPU 信息] 使用率："), std::string::npos);
}

// --- memory page ---------------------------------------------------------------------------------

TEST_F(ConsoleTest, SwitchingTheMemoryViewRedrawsItsHistoryAtOnce) {
    OpenConsole();
    auto memory = page<pa::MemoryConsole>();
    auto holder = std::dynamic_pointer_cast<pa::MemoryConsoleUI>(console()->GetConsoleUI("MemoryConsole"));
    // Each of these messages adds one point to the app and the managed histories alike, whichever
    // view is shown.
    for (int i = 0; i < 5; ++i) Msg::HeapAllocData::Send(1024.0f);
    EXPECT_EQ(memory->showState(), pa::MemoryConsole::MemoryShowState::App);
    EXPECT_EQ(holder->MemoryDrawChart->dataLists()[0].size(), 5u);
    EXPECT_TRUE(holder->BtnAppMemory->IsCheck());

    // No further message is sent, so the two full lines below can only come from redrawing the
    // stored history.
    memory->ShowState(pa::MemoryConsole::MemoryShowState::Managed);
    ASSERT_EQ(holder->MemoryDrawChart->dataLists().size(), 2u);
    EXPECT_EQ(holder->MemoryDrawChart->dataLists()[0].size(), 5u);
    EXPECT_EQ(holder->MemoryDrawChart->dataLists()[1].size(), 5u);
    EXPECT_EQ(holder->MemoryDrawChart->showLine, 2);
    EXPECT_TRUE(holder->BtnManagedMemory->IsCheck());
    EXPECT_FALSE(holder->BtnAppMemory->IsCheck());

    // More periods than the allocation chart has columns: each history keeps columns - 1.
    const int columns = holder->HeapAllocDrawChart->GetMaxCount();
    // Five periods are already stored, so this goes well past the limit and the oldest values have
    // to be dropped from both histories.
    for (int i = 0; i < columns + 5; ++i) Msg::HeapAllocData::Send(10.0f);
    EXPECT_EQ(static_cast<int>(memory->appMemoryList().size()), columns - 1);
    EXPECT_EQ(static_cast<int>(memory->managedUsedList().size()), columns - 1);
}

TEST_F(ConsoleTest, TheAllocationTotalRestartsWithANewReportAndThePerFrameFigureNeedsOne) {
    OpenConsole();
    auto memory = page<pa::MemoryConsole>();
    SendFps(10, 60.0f);
    // The message is in KB and the total in MB, so 2048 adds 2.
    Msg::HeapAllocData::Send(2048.0f);
    EXPECT_FLOAT_EQ(memory->allHeapAlloc(), 2.0f);
    SendFps(1, 60.0f);  // a lower period index: a new report
    Msg::HeapAllocData::Send(1024.0f);
    // Without the restart the total would be 3.
    EXPECT_FLOAT_EQ(memory->allHeapAlloc(), 1.0f);
    struct Case {
        float avgFps;
        int frameIndex;
        float expected;
    };
    // A zero average or a zero period index gives 0 instead of a division by zero. In the last
    // case 1 MB is 1024 KB spread over 60 frames, which fits 6000 as 60 frames a second times 100
    // and two periods of half a second.
    for (const Case c : {Case{0.0f, 10, 0.0f}, Case{6000.0f, 0, 0.0f}, Case{6000.0f, 2, 1024.0f / 60.0f}}) {
        EXPECT_FLOAT_EQ(pa::MemoryConsole::FrameHeapAlloc(1.0f, c.avgFps, c.frameIndex), c.expected);
    }
}

// --- network page --------------------------------------------------------------------------------

TEST_F(ConsoleTest, SignsWithInvokeUserCodeRankedLastAreDroppedFirst) {
    pa::NetworkConsole::MessageList messages;
    const auto add = [&messages](std::string sign, int total) {
        auto m = std::make_shared<pa::NetworkConsole::NetworkMessage>();
        m->sign = std::move(sign);
        m->totalByteCount = total;
        messages.push_back(m);
    };
    add("InvokeUserCode_Top", 1000);
    // The totals fall from 500 to 496 and the next group's from 10 to 7, so the ten messages are
    // already in ranking order.
    for (int i = 0; i < 5; ++i) add("Sign" + std::to_string(i), 500 - i);
    for (int i = 0; i < 4; ++i) add("InvokeUserCode_" + std::to_string(i), 10 - i);
    // Ten signs go in and seven come out: the three lowest, InvokeUserCode_1 to _3, are dropped.
    // The sign with the same prefix at the top stays, so the prefix alone does not remove a
    // message.
    const auto ranked = pa::NetworkConsole::Ranked(messages);
    ASSERT_EQ(ranked.size(), 7u);
    EXPECT_EQ(ranked[0]->sign, "InvokeUserCode_Top");
    EXPECT_EQ(ranked[5]->sign, "Sign4");
    EXPECT_EQ(ranked[6]->sign, "InvokeUserCode_0");
}

TEST_F(ConsoleTest, AColumnClickFreezesTheNetworkPageOnThatPeriod) {
    OpenConsole();
    auto network = page<pa::NetworkConsole>();
    TapOpen();
    console()->BtnNetwork->Press();
    // 2048 bytes in and 1024 out are what the text below shows as 2KB and 1KB.
    Msg::NetworkData::Send(2048, 1024, 2048, 1024, 30, 40, 35, 45);
    // The signs are sent out of order, so the order in the boxes must come from their totals: 900,
    // 200, 10.
    Msg::NetworkProtoData::Send(true, "Small", 1, 10, 10);
    Msg::NetworkProtoData::Send(true, "Big", 3, 300, 900);
    Msg::NetworkProtoData::Send(true, "Mid", 2, 100, 200);
    auto holder = std::dynamic_pointer_cast<pa::NetworkConsoleUI>(console()->GetConsoleUI("NetworkConsole"));
    EXPECT_EQ(TextOf(holder->TxtInfo)
                  .rfind("当前 0.5 秒内流量 In：<color=#00ff11>2KB</color>  Out：<color=#00ff11>1KB</color>", 0),
              0u);
    Msg::NetworkData::Send(10, 10, 2058, 1034, 30, 40, 35, 45);  // the next period, nothing per sign

    // The newest period is column 0, so column 1 is the one that carries the three signs.
    network->OnColumnClick(*holder->NetworkDrawChart->chartBoxList()[1]);
    EXPECT_FALSE(network->isRecord());
    EXPECT_TRUE(holder->NetworkDrawChart->chartBoxList()[1]->IsCheckBoxShown());
    // Boxes beyond the signs of the chosen period must be emptied, not left with old names.
    const std::vector<std::string> expected = {"Big", "Mid", "Small", "", "", "", ""};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(network->inMessageBoxs()[i]->Name(), expected[i]) << i;
    EXPECT_EQ(TextOf(network->inMessageBoxs()[0]->TxtAllByte), "900");

    const auto before = network->inMessages().size();
    Msg::NetworkData::Send(1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(network->inMessages().size(), before);  // frozen

    // Picking another column while frozen moves the mark and redraws the boxes; this period had no
    // signs, so even the first box is empty.
    network->OnColumnClick(*holder->NetworkDrawChart->chartBoxList()[0]);
    EXPECT_FALSE(holder->NetworkDrawChart->chartBoxList()[1]->IsCheckBoxShown());
    EXPECT_EQ(network->inMessageBoxs()[0]->Name(), "");
    console()->BtnLog->Press();  // leaving the page ends the freeze
    EXPECT_TRUE(network->isRecord());
}

// --- log page ------------------------------------------------------------------------------------

TEST_F(ConsoleTest, AKindKeeps99LinesOn13PagesAndFollowsTheLastPageUnlessLocked) {
    OpenConsole();
    auto log = page<pa::LogConsole>();
    TapOpen();
    console()->BtnLog->Press();
    auto holder = std::dynamic_pointer_cast<pa::LogConsoleUI>(console()->GetConsoleUI("LogConsole"));
    EXPECT_EQ(TextOf(holder->TxtPageInfo), "1/1");
    EXPECT_FALSE(holder->BtnPrevPage->interactable());
    EXPECT_FALSE(holder->BtnNextPage->interactable());
    // One line more than a kind keeps, so the first is dropped and the count stays at 99.
    for (int i = 0; i < 100; ++i)
        log->SetLogHandler("line " + std::to_string(i), "trace", pa::LogConsole::LogState::Log);
    EXPECT_EQ(log->GetStateCount(pa::LogConsole::LogState::Log), 99);
    Frames(1);
    // Drawing waits 83 ms, so the clock moves past that before the next frame. Thirteen pages for
    // 99 lines means eight lines a page, with three on the last.
    clock().Advance(0.1);
    Frames(1);
    EXPECT_EQ(TextOf(holder->TxtPageInfo), "13/13");
    EXPECT_NE(TextOf(holder->BtnLogCheck->TxtInfo).find("Log [99]"), std::string::npos);

    log->CheckLockCallback();
    // Pages are counted from 0, so page 2 is shown as 3.
    log->ChangePage(2);
    // A page's worth of new lines would pull an unlocked view back to the last page; while locked
    // it must stay on 3. The total stays at 13 because each new line replaces an old one.
    for (int i = 0; i < 8; ++i) log->SetLogHandler("more", "", pa::LogConsole::LogState::Log);
    clock().Advance(0.1);
    Frames(1);
    EXPECT_EQ(TextOf(holder->TxtPageInfo), "3/13");
    // No error lines have been logged, and an empty kind still counts as one page.
    log->ShowState(pa::LogConsole::LogState::Error);  // another kind opens on its last page
    EXPECT_EQ(TextOf(holder->TxtPageInfo), "1/1");
}

TEST_F(ConsoleTest, ABurstOfLinesWithin83MsIsDrawnOnce) {
    OpenConsole();
    auto log = page<pa::LogConsole>();
    TapOpen();
    console()->BtnLog->Press();
    // The page has been drawn before, so the checks compare against this count rather than an
    // absolute number.
    const int before = log->renders();
    for (int i = 0; i < 5; ++i) {
        log->SetLogHandler("burst", "", pa::LogConsole::LogState::Log);
        FrameAt(clock().Now() + 0.01);
    }
    EXPECT_EQ(log->renders(), before);  // 40 ms after the first line
    // This frame comes 100 ms after the first line, past the 83 ms, and draws all five lines at
    // once.
    FrameAt(clock().Now() + 0.05);
    EXPECT_EQ(log->renders(), before + 1);
    // With no new lines the later frames must not draw again.
    clock().Advance(0.2);
    Frames(2);
    EXPECT_EQ(log->renders(), before + 1);
}

TEST_F(ConsoleTest, KeyEventsAndExceptionsAreCustomLinesAndTheDetailCopies) {
    OpenConsole();
    auto log = page<pa::LogConsole>();
    // The key event and the assertion below each become one custom line, which makes the count of
    // 2.
    Msg::KeyEventData::Send("Tag", "boss", "phase 2");
    engine::Debug::LogAssertion("assert");
    EXPECT_EQ(log->GetStateCount(pa::LogConsole::LogState::Custom), 2);
    EXPECT_EQ(pa::LogConsole::LogTypeToKey(engine::LogType::Exception), pa::LogConsole::LogState::Custom);
    TapOpen();
    console()->BtnLog->Press();
    log->ShowState(pa::LogConsole::LogState::Custom);
    auto holder = std::dynamic_pointer_cast<pa::LogConsoleUI>(console()->GetConsoleUI("LogConsole"));
    // A known clipboard text shows that copying without a selection leaves the clipboard
    // untouched.
    engine::GUIUtility::setSystemCopyBuffer("before");
    log->OnCopyStackTrace();
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "before");  // nothing selected
    ASSERT_GE(log->logInfoList().size(), 1u);
    engine::PointerEventData data;
    // Pressing a line selects it and fills the detail text, which is what the copy takes from then
    // on.
    log->logInfoList()[0]->OnDownCallBack(data);
    EXPECT_TRUE(log->logInfoList()[0]->IsCheck());
    // A line: its kind's colour, its kind, the local time of day, the text; then its detail.
    EXPECT_TRUE(std::regex_match(TextOf(holder->TxtStackInfo),
                                 std::regex(R"(<color=#0AFF00>\[Custom\] \[[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\] )"
                                            R"(\[Tag\] boss</color>\nphase 2)")))
        << TextOf(holder->TxtStackInfo);
    log->OnCopyStackTrace();
    // The copy is the detail exactly as displayed, colour tags included.
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), TextOf(holder->TxtStackInfo));
}

// --- report and self pages -----------------------------------------------------------------------

TEST_F(ConsoleTest, TheReportPageKeepsTheNewest14StatusLines) {
    OpenConsole();
    auto report = page<pa::SaveReportConsole>();
    std::vector<std::string> list(20, "listed");
    // A full list is taken over as it is, all 20 entries; the limit applies only when a single
    // line arrives.
    Msg::SaveReportStateList::Send(list);
    EXPECT_EQ(report->saveState().size(), 20u);
    Msg::SaveReportState::Send("first");
    // The single line makes 21 and trims the list to 14 in one go.
    EXPECT_EQ(report->saveState().size(), 14u);
    for (int i = 0; i < 15; ++i) Msg::SaveReportState::Send("line " + std::to_string(i));
    ASSERT_EQ(report->saveState().size(), 14u);
    EXPECT_EQ(report->saveState().front(), "line 1");
    TapOpen();
    console()->BtnSaveReport->Press();
    Frames(1);
    auto holder = std::dynamic_pointer_cast<pa::SaveReportConsoleUI>(console()->GetConsoleUI("SaveReportConsole"));
    EXPECT_EQ(TextOf(holder->TxtInfo).rfind("<color=#00ff11>报告协议版本:", 0), 0u);
    EXPECT_NE(TextOf(holder->TxtInfo).find("\nline 14"), std::string::npos);
    EXPECT_NE(TextOf(holder->TxtStartLiveLink).find("LiveLink 按钮点击后"), std::string::npos);
}

TEST_F(ConsoleTest, TheReportPageStoresTheTesterIdAndAsksTheStoreAgain) {
    int asked = 0;
    // Stands in for the report's store: it answers each question through the callback inside the
    // message. A local struct cannot capture the test's locals, so it counts through a pointer.
    struct Store {
        int* asked;
        void OnCheck(const pa::IAbsMessageDoc& m) {
            ++*asked;
            static_cast<const Msg::CheckSaveUID&>(m).callBack("player-" +
                                                              engine::PlayerPrefs::GetString("PerfanalyzerID"));
        }
        void OnVersion(const pa::IAbsMessageDoc& m) { static_cast<const Msg::GetProtoVersion&>(m).callBack("0.4.5"); }
    } store{&asked};
    // Registered before the console opens, because the page asks for the id and the version while
    // it is being built.
    pa::MessageManager::AddListener(Msg::CheckSaveUID::kId, pa::MessageManager::Listener(&store, &Store::OnCheck));
    pa::MessageManager::AddListener(Msg::GetProtoVersion::kId, pa::MessageManager::Listener(&store, &Store::OnVersion));
    OpenConsole();
    auto report = page<pa::SaveReportConsole>();
    auto holder = std::dynamic_pointer_cast<pa::SaveReportConsoleUI>(console()->GetConsoleUI("SaveReportConsole"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(report->protoVersion(), "0.4.5");
    holder->InputID->setText("tester7");
    engine::PointerEventData data;
    // The release stores the typed id first and then asks again, so the answer already contains
    // the new id.
    holder->BtnSetPID->OnUpCallBack(data);
    EXPECT_EQ(engine::PlayerPrefs::GetString("PerfanalyzerID"), "tester7");
    EXPECT_EQ(TextOf(holder->TxtID), "当前 ID: player-tester7");
    BusRecorder bus({Msg::StartLiveLink::kId});
    holder->BtnStartLiveLink->OnUpCallBack(data);
    EXPECT_EQ(bus.sent, (std::vector<std::string>{"1_23"}));
    // The store is a local of this test, so its listeners have to be off the bus before it goes
    // out of scope.
    Msg::ClosePerfanalyzerUI::Send();
    pa::MessageManager::RemoveListener(Msg::CheckSaveUID::kId, pa::MessageManager::Listener(&store, &Store::OnCheck));
    pa::MessageManager::RemoveListener(Msg::GetProtoVersion::kId,
                                       pa::MessageManager::Listener(&store, &Store::OnVersion));
}

TEST_F(ConsoleTest, TheLevelButtonTogglesAndTheChoiceIsKeptForTheNextConsole) {
    {
        // This recorder ends with the block, so the second one below sees only what the second
        // console sends.
        BusRecorder bus({Msg::SetProfilerLevel::kId});
        OpenConsole();
        EXPECT_TRUE(bus.levels.empty());  // nothing stored yet
        auto holder = std::dynamic_pointer_cast<pa::SelfConsoleUI>(console()->GetConsoleUI("SelfConsole"));
        engine::PointerEventData data;
        // A click only sends the wanted level. The label and the stored value change when
        // ProfilerLevelChange comes back, which the test sends itself.
        holder->BtnProfilerLevel->OnUpCallBack(data);
        Msg::ProfilerLevelChange::Send(1);
        EXPECT_EQ(TextOf(holder->TxtLevel), "HIGHT");
        // The default of -1 tells a stored level from a missing one.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Perfanalyzer_ProfilerLevel", -1), 1);
        holder->BtnProfilerLevel->OnUpCallBack(data);
        Msg::ProfilerLevelChange::Send(0);
        EXPECT_EQ(TextOf(holder->TxtLevel), "LOW");
        // Asks for level 1 but gets no answer, so the stored value stays 0.
        holder->BtnProfilerLevel->OnUpCallBack(data);
        EXPECT_EQ(bus.levels, (std::vector<int>{1, 0, 1}));
        Msg::ClosePerfanalyzerUI::Send();
        Frames(1);
    }
    BusRecorder bus({Msg::SetProfilerLevel::kId});
    OpenConsole();
    // The new console sends the stored level as it opens: 0, the last one confirmed, not the 1
    // asked for last.
    EXPECT_EQ(bus.levels, (std::vector<int>{0}));
}

TEST_F(ConsoleTest, TheCostTableIsWrittenOnlyOnTheSelfPage) {
    OpenConsole();
    auto holder = std::dynamic_pointer_cast<pa::SelfConsoleUI>(console()->GetConsoleUI("SelfConsole"));
    // Sent while the page is hidden, so the table must not reach the text.
    Msg::SelfLog::Send("table 1");
    EXPECT_EQ(TextOf(holder->TxtInfo), "");
    TapOpen();
    console()->BtnSelf->Press();
    Msg::SelfLog::Send("总耗时：3");
    // Each message rewrites the whole text: the fixed heading, a blank line and the new table,
    // with nothing left of table 1.
    EXPECT_EQ(TextOf(holder->TxtInfo),
              "监控 perf-analyzer 本身在各个监控上所带来的性能消耗 0.5 秒统计一次\n\n总耗时：3");
}

}  // namespace
}  // namespace perftest
