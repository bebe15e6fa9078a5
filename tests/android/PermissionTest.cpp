/*
 * Drives permission requests through a player configured as Android and checks which answer
 * arrives, when it arrives and what is remembered afterwards. A test sets a choice on Permission,
 * Ask() makes the request and runs one frame, and the text it returns shows which callback fired.
 * Permission and Application hold static state, so the fixture resets both around each test, while
 * the answers themselves are kept in a file under the scratch data folder. That is why
 * Permission::Reset() can stand for a new run in the middle of a test: the file remains, the
 * chosen option does not.
 */
#include "support/TempDir.h"
#include "Permission.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Player.h"

namespace android {
namespace {

namespace fs = std::filesystem;

class PermissionTest : public testing::Test {
protected:
    // The player member already exists here, since the fixture is constructed before SetUp runs,
    // so these settings are applied under a living player.
    void SetUp() override {
        engine::ApplicationSettings settings;
        settings.platform = engine::RuntimePlatform::Android;
        settings.persistentDataPath = (root / "data").string();
        engine::Application::Configure(settings);
        Permission::Reset();
    }
    void TearDown() override {
        player.reset();
        Permission::Reset();
        engine::Application::Reset();
    }

    // Asks for the camera and returns the answers heard: none before the call returns.
    std::vector<std::string> Ask() {
        // The callbacks share ownership of the list, so an answer delivered after Ask() has
        // returned would still write to a living vector.
        auto heard = std::make_shared<std::vector<std::string>>();
        PermissionCallbacks callbacks;
        callbacks.PermissionGranted = [heard](const std::string& p) { heard->push_back("granted " + p); };
        callbacks.PermissionDenied = [heard](const std::string& p) { heard->push_back("denied " + p); };
        callbacks.PermissionDeniedAndDontAskAgain = [heard](const std::string& p) { heard->push_back("never " + p); };
        Permission::RequestUserPermission(Permission::Camera, callbacks);
        EXPECT_TRUE(heard->empty()) << "answered inside the request";
        player->RunFrames(1);
        return *heard;
    }

    testsupport::TempDir scratch{"zt-permission"};
    // Built from scratch.path(), so scratch has to stay declared above it.
    fs::path root = scratch.path() / "app";
    std::unique_ptr<engine::Player> player = std::make_unique<engine::Player>();
};

TEST_F(PermissionTest, EachChoiceIsAnsweredInALaterFrameAndKeptAsAndroidKeepsIt) {
    struct Case {
        Permission::Choice choice;
        std::string answer;
        bool grantedAfter;
        std::string nextAnswerWhenDenying;  // a later run whose player would deny
    };
    const std::string camera = Permission::Camera;
    const std::vector<Case> cases = {
        {Permission::Choice::Grant, "granted " + camera, true, "granted " + camera},
        {Permission::Choice::Deny, "denied " + camera, false, "denied " + camera},
        {Permission::Choice::DenyAlways, "never " + camera, false, "never " + camera},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Drops what the previous case kept. Otherwise the grant from the first case would already
        // authorize the camera when the Deny case starts.
        fs::remove_all(root / "data");
        Permission::SetChoice(c.choice);
        EXPECT_FALSE(Permission::HasUserAuthorizedPermission(camera));
        EXPECT_EQ(Ask(), std::vector<std::string>{c.answer});
        EXPECT_EQ(Permission::HasUserAuthorizedPermission(camera), c.grantedAfter);
        EXPECT_FALSE(Permission::HasUserAuthorizedPermission("android.permission.RECORD_AUDIO"));
        Permission::Reset();  // a new run without the option: the player would deny
        EXPECT_EQ(Ask(), std::vector<std::string>{c.nextAnswerWhenDenying});
    }
}

TEST_F(PermissionTest, ParsesTheThreeChoicesAndThrowsWhenMadeToFail) {
    EXPECT_EQ(Permission::ParseChoice("grant"), Permission::Choice::Grant);
    EXPECT_EQ(Permission::ParseChoice("deny"), Permission::Choice::Deny);
    EXPECT_EQ(Permission::ParseChoice("deny-always"), Permission::Choice::DenyAlways);
    // Matching is case-sensitive, and an unknown text gives no choice at all instead of a default.
    EXPECT_EQ(Permission::ParseChoice("Grant"), std::nullopt);
    Permission::SetFailure("no activity");
    // The failure comes out of the request call itself, so no frame is needed to see it.
    EXPECT_THROW(Permission::RequestUserPermission(Permission::Camera, {}), std::runtime_error);
}

TEST_F(PermissionTest, ABrokenStoreFileCountsAsNothingKept) {
    fs::create_directories(root / "data");
    std::FILE* f = std::fopen((root / "data" / "Permissions.json").c_str(), "w");
    // The closing brace is missing, so the text is not valid JSON although it names the camera
    // permission.
    std::fputs("{\"granted\": \"android.permission.CAMERA\"", f);
    std::fclose(f);
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::Camera));
    // A broken file must not block later answers either: the grant is delivered and then
    // remembered.
    Permission::SetChoice(Permission::Choice::Grant);
    EXPECT_EQ(Ask(), std::vector<std::string>{std::string("granted ") + Permission::Camera});
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::Camera));
}

}  // namespace
}  // namespace android
