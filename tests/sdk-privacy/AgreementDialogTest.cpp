/*
 * Operates the agreement dialog as a player would and checks its pages and texts, its layout after
 * rotation, its buttons and links, and the automatic answers. ShowDialog() starts the game and
 * returns the mainland view. The tests then click, tap or rotate, let frames run or call Flush(),
 * and look at active objects, the rendered text and the answers in answers_. Objects are found by
 * their scene path, so renaming a node of the dialog means changing the paths here.
 */
#include "PrivacyFixture.h"

#include "Agreement/UI/AgreementDialogAutoAnswer.h"
#include "Agreement/UI/SDKUIAgreementMainlandView.h"
#include "Agreement/UI/TolvaLinkText.h"
#include "GameObject.h"
#include "UI/LayoutGroup.h"
#include "UI/RectTransform.h"
#include "UI/ScreenTextView.h"
#include "UI/Text.h"
#include "UI/UiSystem.h"

#include <ostream>

namespace zantrel::test {
namespace {

// Also used as prefixes for the button paths below. The first part must match the name of the
// dialog's root object.
constexpr const char* kFirstView = "TolvaAgreementView/Panel/FirstView";
constexpr const char* kSecondView = "TolvaAgreementView/Panel/SecondView";

class AgreementDialogTest : public PrivacyTest {
protected:
    void TearDown() override {
        // Installation is static, so one left in place could answer the dialog of the next test.
        AgreementDialogAutoAnswer::Uninstall();
        PrivacyTest::TearDown();
    }

    // The first start: nothing stored, so the game opens the dialog.
    std::shared_ptr<SDKUIAgreementMainlandView> ShowDialog() {
        // Values a test stores before this call are what the game finds at its start; the updated
        // agreement test relies on that.
        StartGame(3);
        Frames();
        ShownView();
        return Agreement()->UI.ViewScriptMainland;
    }

    // Leaves out a dialog already marked for destruction, which can still be among the roots.
    static std::size_t DialogsOnScreen() {
        std::size_t n = 0;
        for (const auto& root : engine::UiSystem::SceneRoots())
            if (root->name() == AgreementUI::InstanceName && !root->destroyPending()) ++n;
        return n;
    }

    // False means either hidden or no such path, so a negative check says more next to a positive
    // one.
    static bool Active(const std::string& path) { return engine::GameObject::Find(path) != nullptr; }
};

TEST_F(AgreementDialogTest, ShowsTheFirstPageWithTheFirstTimeTexts) {
    auto view = ShowDialog();
    ASSERT_TRUE(view);
    EXPECT_EQ(Agreement()->UI.Dialog()->name(), "TolvaAgreementView");
    EXPECT_TRUE(Active(kFirstView));
    EXPECT_FALSE(Active(kSecondView));
    EXPECT_TRUE(view->mainTitleLabel->gameObject()->activeSelf());
    EXPECT_FALSE(view->updateTitleLabel->gameObject()->activeSelf());
    EXPECT_FALSE(view->updateContentLabel->gameObject()->activeSelf());
    ASSERT_TRUE(std::dynamic_pointer_cast<TolvaLinkText>(view->mainContentLabel));
    const std::string screen = engine::ScreenTextView::Render();
    EXPECT_NE(screen.find("[UI] TolvaAgreementView"), std::string::npos) << screen;
    EXPECT_NE(screen.find("用户协议与隐私政策"), std::string::npos) << screen;
    EXPECT_NE(screen.find("《儿童个人信息保护规则》"), std::string::npos) << screen;
    // The links read as drawn, without their markup.
    EXPECT_EQ(screen.find("<a i="), std::string::npos) << screen;
    EXPECT_EQ(screen.find("</a>"), std::string::npos) << screen;
}

TEST_F(AgreementDialogTest, AnUpdatedAgreementShowsTheUpdatedTexts) {
    // A stored "false" together with a remote version makes this an update; with nothing stored,
    // the texts for the first time appear.
    Store(AgreementService::AcceptedKey, "false");
    Store(AgreementService::RemoteVersionKey, "5");
    auto view = ShowDialog();
    ASSERT_TRUE(view);
    EXPECT_TRUE(Agreement()->IsUpdate);
    EXPECT_FALSE(view->mainTitleLabel->gameObject()->activeSelf());
    EXPECT_FALSE(view->mainContentLabel->gameObject()->activeSelf());
    EXPECT_TRUE(view->updateTitleLabel->gameObject()->activeSelf());
    EXPECT_TRUE(view->updateContentLabel->gameObject()->activeSelf());
}

TEST_F(AgreementDialogTest, OpeningTwiceShowsOneDialogWithTheFirstHandlers) {
    ShowDialog();
    int second = 0;
    // The second call must neither add a dialog nor replace the first callback: agreeing gives one
    // `true` in answers_ and leaves `second` at 0.
    Agreement()->OpenUI([&second] { ++second; });
    Frames();
    EXPECT_EQ(DialogsOnScreen(), 1u);
    ShownView().OnAgreeAction();
    EXPECT_EQ(answers_, std::vector<bool>{true});
    EXPECT_EQ(second, 0);
    Frames();
    EXPECT_EQ(DialogsOnScreen(), 0u);
}

TEST_F(AgreementDialogTest, RotatingSwitchesMarginsAndButtonsWithinOneFrame) {
    auto view = ShowDialog();
    ASSERT_TRUE(view && view->layoutGroup);
    EXPECT_EQ(view->layoutGroup->padding(), engine::RectOffset(250, 250, 20, 20));
    EXPECT_TRUE(Active(std::string(kFirstView) + "/LandscapeButtons"));
    EXPECT_FALSE(Active(std::string(kFirstView) + "/PortraitButtons"));

    // The dialog gets a single frame to notice the rotation. Side margins go from 250 to 44, top
    // and bottom from 20 to 10, and the button groups swap.
    engine::Screen::setOrientation(engine::ScreenOrientation::Portrait);
    Frames(1);
    EXPECT_EQ(view->layoutGroup->padding(), engine::RectOffset(44, 44, 10, 10));
    EXPECT_TRUE(Active(std::string(kFirstView) + "/PortraitButtons"));
    EXPECT_FALSE(Active(std::string(kFirstView) + "/LandscapeButtons"));

    // Turning back must restore the first layout, so the switch has to work in both directions.
    engine::Screen::setOrientation(engine::ScreenOrientation::LandscapeRight);
    Frames(1);
    EXPECT_EQ(view->layoutGroup->padding(), engine::RectOffset(250, 250, 20, 20));
    EXPECT_TRUE(Active(std::string(kFirstView) + "/LandscapeButtons"));
}

// Moving between the pages is not an answer, so answers_ stays empty. The clicks use
// LandscapeButtons because that group is the active one at the start.
TEST_F(AgreementDialogTest, TheRefusePathGoesThroughTheSecondPageAndBack) {
    ShowDialog();
    ASSERT_TRUE(engine::UiDriver::Click(std::string(kFirstView) + "/LandscapeButtons/BtnDisagree"));
    Flush();
    EXPECT_FALSE(Active(kFirstView));
    EXPECT_TRUE(Active(kSecondView));
    ASSERT_TRUE(engine::UiDriver::Click(std::string(kSecondView) + "/LandscapeButtons/BtnBack"));
    Flush();
    EXPECT_TRUE(Active(kFirstView));
    EXPECT_TRUE(answers_.empty());
}

TEST_F(AgreementDialogTest, TappingALinkInTheDialogOpensItsPage) {
    auto view = ShowDialog();
    auto content = std::dynamic_pointer_cast<TolvaLinkText>(view->mainContentLabel);
    ASSERT_TRUE(content);
    ASSERT_EQ(content->HrefInfos().size(), 3u);
    const auto& privacy = content->HrefInfos()[1];
    EXPECT_EQ(privacy.name, "privacy");
    ASSERT_FALSE(privacy.boxes.empty());
    auto rect = content->rectTransform();
    // Link boxes are in the label's local space, so the rect's minimum is subtracted before adding
    // the world corner. With a corner at x 100, xMin -200 and a box centre at -150, the tap lands
    // at 150. This holds while the label is neither scaled nor rotated.
    const auto bottomLeft = rect->GetWorldCorners()[0];
    const auto local = privacy.boxes.front().center();
    const engine::Vector2 screen{bottomLeft.x + local.x - rect->rect().xMin(),
                                 bottomLeft.y + local.y - rect->rect().yMin()};
    ASSERT_TRUE(engine::UiDriver::Tap(screen));
    Flush();
    EXPECT_EQ(opened_, std::vector<std::string>{kPrivacyURL});
}

struct AutoAnswerCase {
    const char* name;
    AgreementDialogAutoAnswer::Answer answer;
    bool accepted;
    friend void PrintTo(const AutoAnswerCase& c, std::ostream* os) { *os << c.name; }
};

class AutoAnswerTest : public AgreementDialogTest, public ::testing::WithParamInterface<AutoAnswerCase> {};

// The options of the client: the dialog's buttons are tapped as a player would.
TEST_P(AutoAnswerTest, AnswersThroughTheButtons) {
    // Installed before the game starts, so that it is in place when the dialog opens.
    AgreementDialogAutoAnswer::Install(GetParam().answer);
    StartGame(3);
    ASSERT_TRUE(Pump([this] { return !answers_.empty(); })) << "the dialog was not answered";
    EXPECT_EQ(answers_, std::vector<bool>{GetParam().accepted});
    // A refusal stores no value, so the text is empty and not "false".
    EXPECT_EQ(StoredText(AgreementService::AcceptedKey), GetParam().accepted ? "true" : "");
    Frames();
    EXPECT_EQ(DialogsOnScreen(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, AutoAnswerTest,
                         ::testing::Values(AutoAnswerCase{"Accept", AgreementDialogAutoAnswer::Answer::Accept, true},
                                           AutoAnswerCase{"Refuse", AgreementDialogAutoAnswer::Answer::Refuse, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgreementDialogTest, WithoutAnAnswerTheRunSaysSoOnceAndWaits) {
    AgreementDialogAutoAnswer::Install(AgreementDialogAutoAnswer::Answer::None);
    ShowDialog();
    // Twenty frames leave room for a notice repeated per frame to show up; one line is expected,
    // with the dialog still open and unanswered.
    Frames(20);
    EXPECT_EQ(LogLinesWith(AgreementDialogAutoAnswer::WaitingNotice), 1u);
    EXPECT_TRUE(AgreementDialogAutoAnswer::IsShowing());
    EXPECT_TRUE(answers_.empty());
}

}  // namespace
}  // namespace zantrel::test
