/*
 * Checks how camera permission requests are answered, with the platform's dialog replaced by a
 * preset choice or failure. A request that has to ask the player is answered in a later frame,
 * while one already granted or impossible to make is answered before the call returns. Callers
 * that arrive during a pending request share its answer. The codes are 1 for granted, 2 for denied
 * and 0 for denied for good.
 */
#include "PermissionSDKAgent.h"

#include <vector>

#include "AgentsFixture.h"
#include "Permission.h"

namespace agentstest {
namespace {

class PermissionSDKAgentTest : public AgentsTest {
protected:
    // The permission fake and the agent keep static state, so both are reset after the base
    // fixture is up and again before it goes down.
    void SetUp() override {
        AgentsTest::SetUp();
        android::Permission::Reset();
        zantrel::PermissionSDKAgent::ResetForTests();
    }
    void TearDown() override {
        zantrel::PermissionSDKAgent::ResetForTests();
        android::Permission::Reset();
        AgentsTest::TearDown();
    }
    std::vector<int> heard;
    // Each call gives a fresh callback that appends to the same list, so the list shows how many
    // answers came and in which order.
    std::function<void(int)> Record() {
        return [this](int code) { heard.push_back(code); };
    }
};

TEST_F(PermissionSDKAgentTest, ThePlayersThreeAnswersArriveInALaterFrameAsTheirCodes) {
    struct Case {
        android::Permission::Choice choice;
        int code;
        bool grantedAfter;
    };
    for (const auto& c :
         {Case{android::Permission::Choice::Grant, 1, true}, Case{android::Permission::Choice::Deny, 2, false},
          Case{android::Permission::Choice::DenyAlways, 0, false}}) {
        SCOPED_TRACE(c.code);
        // Wipes the saved data between cases. A grant left over from the first case would make the
        // next request answer 1 at once instead of asking.
        std::filesystem::remove_all(folder / "data");
        heard.clear();
        android::Permission::SetChoice(c.choice);
        zantrel::PermissionSDKAgent::RequestCameraPermission(Record());
        // Nothing may arrive inside the call itself; the answer needs the frames run below.
        EXPECT_TRUE(heard.empty());
        player->RunFrames(2);
        EXPECT_EQ(heard, std::vector<int>{c.code});
        EXPECT_EQ(zantrel::PermissionSDKAgent::CheckCameraPermission(), c.grantedAfter);
    }
}

TEST_F(PermissionSDKAgentTest, AnAlreadyGrantedCameraAnswersOneBeforeTheRequestReturns) {
    android::Permission::SetChoice(android::Permission::Choice::Grant);
    zantrel::PermissionSDKAgent::RequestCameraPermission(Record());
    player->RunFrames(1);
    ASSERT_EQ(heard, std::vector<int>{1});
    // Works as a probe: if the player were asked again, the code would be 2. The second 1 arrives
    // without a frame, and the two extra frames show that nothing follows it.
    android::Permission::SetChoice(android::Permission::Choice::Deny);  // not asked again
    zantrel::PermissionSDKAgent::RequestCameraPermission(Record());
    EXPECT_EQ(heard, (std::vector<int>{1, 1}));
    player->RunFrames(2);
    EXPECT_EQ(heard, (std::vector<int>{1, 1}));
}

TEST_F(PermissionSDKAgentTest, EveryCallerWaitingForThePendingRequestGetsTheAnswerOnce) {
    android::Permission::SetChoice(android::Permission::Choice::Deny);
    std::vector<int> first;
    // The second request is made before a frame has run, so it joins the first. Three frames leave
    // room for a duplicate answer to show up.
    zantrel::PermissionSDKAgent::RequestCameraPermission([&first](int code) { first.push_back(code); });
    zantrel::PermissionSDKAgent::RequestCameraPermission(Record());
    player->RunFrames(3);
    EXPECT_EQ(first, std::vector<int>{2});
    EXPECT_EQ(heard, std::vector<int>{2});
    // A new request after the answer is asked again.
    android::Permission::SetChoice(android::Permission::Choice::Grant);
    zantrel::PermissionSDKAgent::RequestCameraPermission(Record());
    player->RunFrames(2);
    EXPECT_EQ(heard, (std::vector<int>{2, 1}));
    EXPECT_EQ(first, std::vector<int>{2});
}

TEST_F(PermissionSDKAgentTest, ARequestThePlatformCannotMakeAnswersDeniedAndPhotoSaveAnswersZero) {
    android::Permission::SetFailure("no activity");
    zantrel::PermissionSDKAgent::RequestCameraPermission(Record());
    // No dialog could be shown, so no frame is needed: the caller hears 2 straight away and the
    // reason is logged as an error.
    EXPECT_EQ(heard, std::vector<int>{2});
    EXPECT_TRUE(logs.Contains("no activity", engine::LogType::Error));
    heard.clear();
    zantrel::PermissionSDKAgent::RequestPhotoSavePermission(Record());
    EXPECT_EQ(heard, std::vector<int>{0});
    // A missing callback is accepted; the line passes by not crashing.
    zantrel::PermissionSDKAgent::RequestPhotoSavePermission(nullptr);
}

}  // namespace
}  // namespace agentstest
